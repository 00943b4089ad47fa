#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace inkloop::platform {

class Resources;
struct RenderLibraries;

// Turns a picture resource (SVG or PNG, by name without extension) into
// pixels of a given size: SVGs are rasterised at that size, PNGs decoded once
// and resampled smoothly. A picture that is missing or unreadable is logged
// once and then known as missing. Without SDL_image no picture can be read:
// that is logged once, and every picture is then known as missing.
class PictureLoader final {
public:
    static constexpr int MAX_SIDE = 4096;
    // Where SDL_image's calls come from: null with the reason when they cannot be had.
    using LibrarySource = const RenderLibraries* (*)(std::string& error);

    // Uses Resources::Shared() when resources is null, and RenderLibraries::Load
    // when libraries is null.
    explicit PictureLoader(const Resources* resources, LibrarySource libraries = nullptr);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // A new surface of exactly width x height that the caller frees, or null.
    [[nodiscard]] SDL_Surface* Rasterise(const std::string& name, int width, int height);
    [[nodiscard]] bool IsMissing(std::string_view name) const { return missing.contains(name); }

private:
    void LogMissingOnce(std::string_view name, const std::string& why);
    // SDL_image's calls, asked for with the first picture; null when they cannot be had.
    const RenderLibraries* Libraries();
    SDL_Surface* Original(const RenderLibraries& sdl, const std::string& name, const std::filesystem::path& path);

    const Resources* resources;
    LibrarySource librarySource;
    const RenderLibraries* libraries = nullptr;
    bool librariesTried = false;
    // Decoded PNGs at their own size, resampled for each drawn size.
    std::map<std::string, SDL_Surface*, std::less<>> originals;
    std::map<std::string, bool, std::less<>> missing;
};

}  // namespace inkloop::platform
