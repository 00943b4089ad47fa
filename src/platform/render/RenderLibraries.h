#pragma once

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace inkloop::platform {

// The SDL_image and SDL_ttf calls the renderer makes, found in the libraries
// the first time something is drawn rather than at process start. With their
// decoders and shapers (PNG, JPEG, TIFF, WebP, FreeType, HarfBuzz and what
// those bring) they cost a headless run, which draws nothing unless it saves a
// screenshot, about 4 ms of CPU at start-up.
struct RenderLibraries {
    decltype(&IMG_Init) ImageInit = nullptr;
    decltype(&IMG_Load) ImageLoad = nullptr;
    decltype(&IMG_LoadSizedSVG_RW) ImageLoadSizedSvg = nullptr;
    decltype(&IMG_SavePNG) ImageSavePng = nullptr;
    decltype(&TTF_Init) FontInit = nullptr;
    decltype(&TTF_Quit) FontQuit = nullptr;
    decltype(&TTF_OpenFont) FontOpen = nullptr;
    decltype(&TTF_CloseFont) FontClose = nullptr;
    decltype(&TTF_SetFontHinting) FontSetHinting = nullptr;
    decltype(&TTF_SizeUTF8) FontSizeUtf8 = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&TTF_FontHeight) FontHeight = nullptr;
    decltype(&TTF_RenderUTF8_Blended) FontRenderUtf8Blended = nullptr;

    // Both libraries, loaded once for the life of the process; null, with the
    // reason in error, when either or one of their calls cannot be found. A
    // failure is remembered too: the libraries are tried only once a run.
    [[nodiscard]] static const RenderLibraries* Load(std::string& error);
};

}  // namespace inkloop::platform
