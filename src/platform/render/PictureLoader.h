#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace inkloop::platform {

class Resources;

// Turns a picture resource (SVG or PNG, by name without extension) into
// pixels of a given size: SVGs are rasterised at that size, PNGs decoded once
// and resampled smoothly. A picture that is missing or unreadable is logged
// once and then known as missing.
class PictureLoader final {
public:
    static constexpr int MAX_SIDE = 4096;

    // Uses Resources::Shared() when resources is null.
    explicit PictureLoader(const Resources* resources);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // A new surface of exactly width x height that the caller frees, or null.
    [[nodiscard]] SDL_Surface* Rasterise(const std::string& name, int width, int height);
    [[nodiscard]] bool IsMissing(std::string_view name) const { return missing.contains(name); }

private:
    void LogMissingOnce(std::string_view name, const std::string& why);
    SDL_Surface* Original(const std::string& name, const std::filesystem::path& path);

    const Resources* resources;
    // Decoded PNGs at their own size, resampled for each drawn size.
    std::map<std::string, SDL_Surface*, std::less<>> originals;
    std::map<std::string, bool, std::less<>> missing;
};

}  // namespace inkloop::platform
