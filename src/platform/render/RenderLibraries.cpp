/*
 * Opens SDL_image and SDL_ttf at run time and fills one table of function pointers from them. The
 * outcome of the first Load, good or bad, is kept for the life of the process. It is all or
 * nothing: if either library or a single function is missing, callers get null and the stored
 * reason.
 */
#include "platform/render/RenderLibraries.h"

#include "platform/core/SharedLibrary.h"

namespace inkloop::platform {

namespace {

// The chain stops at the first function not found, leaving the later pointers unset; Load then
// never hands out the table.
bool BindImage(const SharedLibrary& so, RenderLibraries& libs, std::string& error) {
    return so.Find("IMG_Init", libs.ImageInit, error) && so.Find("IMG_Load", libs.ImageLoad, error) &&
           so.Find("IMG_LoadSizedSVG_RW", libs.ImageLoadSizedSvg, error) &&
           so.Find("IMG_SavePNG", libs.ImageSavePng, error);
}

bool BindFont(const SharedLibrary& so, RenderLibraries& libs, std::string& error) {
    return so.Find("TTF_Init", libs.FontInit, error) && so.Find("TTF_Quit", libs.FontQuit, error) &&
           so.Find("TTF_OpenFont", libs.FontOpen, error) && so.Find("TTF_CloseFont", libs.FontClose, error) &&
           so.Find("TTF_SetFontHinting", libs.FontSetHinting, error) &&
           so.Find("TTF_SizeUTF8", libs.FontSizeUtf8, error) &&
           so.Find("TTF_FontLineSkip", libs.FontLineSkip, error) &&
           so.Find("TTF_FontHeight", libs.FontHeight, error) &&
           so.Find("TTF_RenderUTF8_Blended", libs.FontRenderUtf8Blended, error);
}

}  // namespace

const RenderLibraries* RenderLibraries::Load(std::string& error) {
    struct Attempt {
        RenderLibraries libraries;
        bool loaded = false;
        std::string error;
    };
    // A static local is initialised once even when threads race, and later calls reuse it, so the
    // returned pointer stays valid and a failure repeats the same error text.
    static const Attempt attempt = [] {
        Attempt made;
        // The sonames of the SDL 2 libraries that the headers we build with belong to.
        SharedLibrary image;
        SharedLibrary font;
        made.loaded = image.Open("libSDL2_image-2.0.so.0", made.error) &&
                      BindImage(image, made.libraries, made.error) &&
                      font.Open("libSDL2_ttf-2.0.so.0", made.error) && BindFont(font, made.libraries, made.error);
        return made;
    }();
    if (!attempt.loaded) {
        error = attempt.error;
        return nullptr;
    }
    return &attempt.libraries;
}

}  // namespace inkloop::platform
