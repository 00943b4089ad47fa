/*
 * Loads a PNG through SDL_image and lets tests read single pixels as 8-bit RGBA. Check Loaded()
 * before asking for the size or a pixel, because a failed load or conversion leaves the surface
 * null.
 */
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <string>

namespace inkloop::platform::test {

// 8-bit colour of one pixel of a saved frame.
struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

// A PNG read back from disk, to look at what a frame really holds.
class Png final {
public:
    explicit Png(const std::string& path) : surface(nullptr) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded != nullptr) {
            // One fixed format lets At read 32 bits a pixel, however the PNG was stored.
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Png() {
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
    // The destructor frees the surface, so a copy would free it a second time.
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    [[nodiscard]] bool Loaded() const { return surface != nullptr; }
    [[nodiscard]] int Width() const { return surface->w; }
    [[nodiscard]] int Height() const { return surface->h; }
    [[nodiscard]] Pixel At(int x, int y) const {
        // pitch is a row's length in bytes and may include padding, so the row is found in bytes
        // before x counts whole pixels. x and y must lie inside the picture.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }

private:
    SDL_Surface* surface;
};

}  // namespace inkloop::platform::test
