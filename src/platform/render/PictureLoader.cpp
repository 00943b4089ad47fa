/*
 * Turns a picture name into a surface of the asked size. Rasterise looks for the name among the
 * registered files first and then in the content, so a registered file hides a content picture of
 * the same name. An SVG is read from disk again for each call, while another picture is decoded
 * once, kept in originals and resampled from there. Failures are recorded in missing, but
 * Rasterise does not consult it: a caller that wants to avoid repeated attempts asks IsMissing
 * first.
 */
#include "platform/render/PictureLoader.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/PictureFiles.h"
#include "platform/render/RenderLibraries.h"

namespace inkloop::platform {

namespace {
SDL_Surface* LoadSvg(const RenderLibraries& sdl, const std::filesystem::path& path, int width, int height) {
    SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = sdl.ImageLoadSizedSvg(file, width, height);
    // The SVG call leaves the stream open, so it is closed here whether or not a surface came
    // back.
    SDL_RWclose(file);
    return surface;
}

// A new surface of width x height resampled smoothly from source, or null.
SDL_Surface* Resample(SDL_Surface* source, int width, int height) {
    // The copy takes the source's format because SDL's linear stretch needs two 32-bit surfaces of
    // the same format.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source->format->format);
    if (exact != nullptr && SDL_SoftStretchLinear(source, nullptr, exact, nullptr) != 0) {
        SDL_FreeSurface(exact);
        exact = nullptr;
    }
    return exact;
}

// SDL_image keeps an SVG's aspect, fitting it inside the size asked for. A
// sprite drawn stretched is rasterised large enough to cover the size and
// then resampled smoothly to it.
SDL_Surface* RasteriseSvg(const RenderLibraries& sdl, const std::filesystem::path& path, int width, int height) {
    SDL_Surface* fitted = LoadSvg(sdl, path, width, height);
    if (fitted == nullptr || (fitted->w == width && fitted->h == height)) {
        return fitted;
    }
    // The larger ratio makes both sides reach the request. A square SVG asked for at 200 x 100
    // comes back 100 x 100, so cover is max(2, 1) = 2; it is loaded again at 200 x 200 and then
    // squeezed to 200 x 100.
    const float cover = std::max(static_cast<float>(width) / static_cast<float>(std::max(fitted->w, 1)),
                                 static_cast<float>(height) / static_cast<float>(std::max(fitted->h, 1)));
    const auto side = [cover](int fittedSide) {
        return std::clamp(static_cast<int>(std::ceil(static_cast<float>(fittedSide) * cover)), 1,
                          PictureLoader::MAX_SIDE);
    };
    const int coverW = side(fitted->w);
    const int coverH = side(fitted->h);
    SDL_FreeSurface(fitted);
    SDL_Surface* large = LoadSvg(sdl, path, coverW, coverH);
    if (large == nullptr) {
        return nullptr;
    }
    SDL_Surface* exact = Resample(large, width, height);
    SDL_FreeSurface(large);
    return exact;
}
}  // namespace

PictureLoader::PictureLoader(const Resources* content, LibrarySource libraries)
    : resources(content), librarySource(libraries != nullptr ? libraries : RenderLibraries::Load) {}

PictureLoader::~PictureLoader() {
    for (auto& [name, surface] : originals) {
        // A failed decode is stored as null, which SDL_FreeSurface ignores.
        SDL_FreeSurface(surface);
    }
}

void PictureLoader::LogMissingOnce(std::string_view name, const std::string& why) {
    if (!missing.contains(name)) {
        missing.emplace(std::string(name), true);
        Log::Error("render: picture " + std::string(name) + " " + why);
    }
}

const RenderLibraries* PictureLoader::Libraries() {
    if (!librariesTried) {
        // Set before the attempt, so a failure is neither retried nor logged again.
        librariesTried = true;
        std::string error;
        libraries = librarySource(error);
        if (libraries == nullptr) {
            Log::Error("render: no picture can be read: " + error);
        }
    }
    return libraries;
}

SDL_Surface* PictureLoader::Original(const RenderLibraries& sdl, const std::string& name,
                                     const std::filesystem::path& path) {
    // A null entry counts as found too, so a file that failed to decode is not read again.
    if (auto it = originals.find(name); it != originals.end()) {
        return it->second;
    }
    SDL_Surface* loaded = sdl.ImageLoad(path.string().c_str());
    SDL_Surface* converted = nullptr;
    if (loaded != nullptr) {
        // Palette and 24-bit pictures become 32-bit here, as Resample requires.
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    // The map owns the surface from here on; callers only borrow it.
    originals.emplace(name, converted);
    return converted;
}

SDL_Surface* PictureLoader::Rasterise(const std::string& name, int width, int height) {
    const Resources* content = resources != nullptr ? resources : Resources::Shared();
    auto path = PictureFiles::Find(name);
    if (!path && content != nullptr) {
        path = content->Find(name, {".svg", ".png"});
    }
    if (!path) {
        LogMissingOnce(name, "is not in the content folder");
        return nullptr;
    }
    const RenderLibraries* sdl = Libraries();
    if (sdl == nullptr) {
        missing.emplace(name, true);  // the one line about the library says why
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (path->extension() == ".svg") {
        surface = RasteriseSvg(*sdl, *path, width, height);
    } else if (SDL_Surface* original = Original(*sdl, name, *path)) {
        surface = Resample(original, width, height);
    }
    if (surface == nullptr) {
        // IMG_GetError is SDL's own error text under another name, so it also covers a file that
        // would not open or a failed resample.
        LogMissingOnce(name, std::string("could not be read: ") + IMG_GetError());
    }
    return surface;
}

}  // namespace inkloop::platform
