#include "platform/render/RenderLibraries.h"

#include "platform/core/SharedLibrary.h"

namespace inkloop::platform {

namespace {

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
    static RenderLibraries libraries;
    static bool loaded = false;
    if (!loaded) {
        // The sonames of the SDL 2 libraries that the headers we build with belong to.
        SharedLibrary image;
        SharedLibrary font;
        loaded = image.Open("libSDL2_image-2.0.so.0", error) && BindImage(image, libraries, error) &&
                 font.Open("libSDL2_ttf-2.0.so.0", error) && BindFont(font, libraries, error);
    }
    return loaded ? &libraries : nullptr;
}

}  // namespace inkloop::platform
