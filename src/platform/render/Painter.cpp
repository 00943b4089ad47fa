#include "platform/render/Painter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/Triangulator.h"

namespace inkloop::platform {

namespace {
// Frames a cached picture or text block may go unused before it is dropped.
constexpr long CACHE_FRAMES = 180;
constexpr int MAX_PICTURE_SIDE = 4096;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    long lastUsed = 0;
};

void Destroy(CachedTexture& entry) {
    if (entry.texture != nullptr) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
}

// Rounds a side up to 1, 1.25, 1.5 or 1.75 times a power of two, so a picture
// that grows a little each frame (a pulse) reuses its raster.
int Bucket(int side) {
    int power = 1;
    while (power * 2 <= side) {
        power *= 2;
    }
    for (int quarter = 4; quarter <= 8; ++quarter) {
        const int step = power * quarter / 4;
        if (step >= side) {
            return step;
        }
    }
    return power * 2;
}

bool IsConvex(std::span<const Vec2> outline) {
    const std::size_t n = outline.size();
    float sign = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float cross = Vec2::Cross(outline[(i + 1) % n] - outline[i], outline[(i + 2) % n] - outline[(i + 1) % n]);
        if (std::fabs(cross) < 1e-6f) {
            continue;
        }
        if (sign != 0.0f && (cross > 0.0f) != (sign > 0.0f)) {
            return false;
        }
        sign = cross;
    }
    return true;
}
}  // namespace

struct Painter::Impl {
    SDL_Renderer* renderer = nullptr;
    const Resources* resources = nullptr;
    bool exactSizes = true;
    long frame = 0;
    MeshBuilder batch;
    SDL_Texture* batchTexture = nullptr;
    std::vector<SDL_Vertex> sdlVertices;
    TextRasterizer text;
    std::map<std::tuple<std::string, int, int>, CachedTexture> pictures;
    std::map<std::tuple<std::string, int, int, std::string>, CachedTexture> texts;
    // Decoded PNGs at their own size, resampled for each drawn size.
    std::map<std::string, SDL_Surface*, std::less<>> originals;
    std::map<std::string, bool, std::less<>> missing;

    Impl(SDL_Renderer* target, const Resources* content, bool exact)
        : renderer(target),
          resources(content),
          exactSizes(exact),
          batch(exact ? MeshBuilder::SNAPPED_FRINGE : MeshBuilder::DEFAULT_FRINGE),
          text(content) {}

    ~Impl() {
        for (auto& [key, entry] : pictures) {
            Destroy(entry);
        }
        for (auto& [key, entry] : texts) {
            Destroy(entry);
        }
        for (auto& [key, surface] : originals) {
            SDL_FreeSurface(surface);
        }
    }

    const Resources* Content() const { return resources != nullptr ? resources : Resources::Shared(); }

    void Use(SDL_Texture* texture) {
        if (texture != batchTexture) {
            FlushBatch();
            batchTexture = texture;
        }
    }

    void FlushBatch() {
        if (batch.Empty()) {
            return;
        }
        const auto& vertices = batch.Vertices();
        sdlVertices.resize(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const MeshVertex& v = vertices[i];
            sdlVertices[i] = SDL_Vertex{SDL_FPoint{v.position.x, v.position.y},
                                        SDL_Color{Channel(v.color.r), Channel(v.color.g), Channel(v.color.b),
                                                  Channel(v.color.a)},
                                        SDL_FPoint{v.uv.x, v.uv.y}};
        }
        const auto& indices = batch.Indices();
        if (SDL_RenderGeometry(renderer, batchTexture, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                               indices.data(), static_cast<int>(indices.size())) != 0) {
            Log::Error(std::string("render: geometry refused: ") + SDL_GetError());
        }
        batch.Clear();
    }

    template <class Map>
    void Evict(Map& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame - it->second.lastUsed > CACHE_FRAMES) {
                Destroy(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    SDL_Texture* MakeTexture(SDL_Surface* surface) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }

    void LogMissingOnce(std::string_view name, const std::string& why) {
        if (!missing.contains(name)) {
            missing.emplace(std::string(name), true);
            Log::Error("render: picture " + std::string(name) + " " + why);
        }
    }

    SDL_Surface* Original(const std::string& name, const std::filesystem::path& path) {
        if (auto it = originals.find(name); it != originals.end()) {
            return it->second;
        }
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        SDL_Surface* converted = nullptr;
        if (loaded != nullptr) {
            converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
        originals.emplace(name, converted);
        return converted;
    }

    // A picture rasterised at width x height pixels, or null.
    SDL_Surface* Rasterise(const std::string& name, int width, int height) {
        const Resources* content = Content();
        auto path = content != nullptr ? content->Find(name, {".svg", ".png"}) : std::nullopt;
        if (!path) {
            LogMissingOnce(name, "is not in the content folder");
            return nullptr;
        }
        if (path->extension() == ".svg") {
            SDL_RWops* file = SDL_RWFromFile(path->string().c_str(), "rb");
            SDL_Surface* surface = file != nullptr ? IMG_LoadSizedSVG_RW(file, width, height) : nullptr;
            if (file != nullptr) {
                SDL_RWclose(file);
            }
            if (surface == nullptr) {
                LogMissingOnce(name, std::string("could not be read: ") + IMG_GetError());
            }
            return surface;
        }
        SDL_Surface* original = Original(name, *path);
        if (original == nullptr) {
            LogMissingOnce(name, std::string("could not be read: ") + IMG_GetError());
            return nullptr;
        }
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (scaled != nullptr && SDL_SoftStretchLinear(original, nullptr, scaled, nullptr) != 0) {
            SDL_FreeSurface(scaled);
            scaled = nullptr;
        }
        return scaled;
    }

    CachedTexture* Picture(std::string_view name, int width, int height) {
        if (!exactSizes) {
            width = Bucket(width);
            height = Bucket(height);
        }
        width = std::clamp(width, 1, MAX_PICTURE_SIDE);
        height = std::clamp(height, 1, MAX_PICTURE_SIDE);
        auto key = std::make_tuple(std::string(name), width, height);
        auto it = pictures.find(key);
        if (it == pictures.end()) {
            CachedTexture entry;
            if (!missing.contains(name)) {
                if (SDL_Surface* surface = Rasterise(std::get<0>(key), width, height)) {
                    entry.texture = MakeTexture(surface);
                    entry.width = surface->w;
                    entry.height = surface->h;
                    SDL_FreeSurface(surface);
                }
            }
            it = pictures.emplace(std::move(key), entry).first;
        }
        it->second.lastUsed = frame;
        return it->second.texture != nullptr ? &it->second : nullptr;
    }

    CachedTexture* TextBlock(std::string_view utf8, std::string_view font, int pixelSize, TextAlignment alignment) {
        auto key = std::make_tuple(std::string(font), pixelSize, HorizontalPart(alignment), std::string(utf8));
        auto it = texts.find(key);
        if (it == texts.end()) {
            CachedTexture entry;
            if (auto block = text.Rasterize(utf8, font, pixelSize, alignment)) {
                // White ink with the coverage as alpha; the colour comes from the vertices.
                std::vector<Uint32> pixels(block->coverage.size());
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    pixels[i] = (static_cast<Uint32>(block->coverage[i]) << 24) | 0x00FFFFFFu;
                }
                entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                  block->width, block->height);
                if (entry.texture != nullptr) {
                    SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), block->width * 4);
                    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                    entry.width = block->width;
                    entry.height = block->height;
                }
            }
            it = texts.emplace(std::move(key), entry).first;
        }
        it->second.lastUsed = frame;
        return it->second.texture != nullptr ? &it->second : nullptr;
    }
};

Painter::Painter(SDL_Renderer* renderer, const Resources* resources, bool softwareRenderer)
    : impl(std::make_unique<Impl>(renderer, resources, softwareRenderer)) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() = default;

int Painter::Width() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(impl->renderer, &w, &h);
    return w;
}

int Painter::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(impl->renderer, &w, &h);
    return h;
}

void Painter::BeginFrame() {
    ++impl->frame;
    impl->Evict(impl->pictures);
    impl->Evict(impl->texts);
}

void Painter::Flush() { impl->FlushBatch(); }

void Painter::Clear(Color color) {
    impl->FlushBatch();
    SDL_SetRenderDrawColor(impl->renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderClear(impl->renderer);
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
}

void Painter::FillPolygon(std::span<const Vec2> outline, Color color) {
    if (outline.size() < 3) {
        return;
    }
    if (IsConvex(outline)) {
        FillTriangulated(outline, {}, color);
        return;
    }
    const std::vector<int> triangles = Triangulator::Triangulate(outline);
    FillTriangulated(outline, triangles, color);
}

void Painter::FillTriangulated(std::span<const Vec2> outline, std::span<const int> triangles, Color color) {
    impl->Use(nullptr);
    impl->batch.AddPolygon(outline, triangles, color);
}

void Painter::StrokePolyline(std::span<const Vec2> points, std::span<const float> widths,
                             std::span<const Color> colors, bool roundCaps) {
    impl->Use(nullptr);
    impl->batch.AddStroke(points, widths, colors, roundCaps);
}

bool Painter::DrawPicture(std::string_view name, const std::array<Vec2, 4>& corners, Color tint) {
    const int width = static_cast<int>(std::lround((corners[1] - corners[0]).Magnitude()));
    const int height = static_cast<int>(std::lround((corners[3] - corners[0]).Magnitude()));
    if (width < 1 || height < 1) {
        return true;  // too small to see
    }
    CachedTexture* picture = impl->Picture(name, width, height);
    if (picture == nullptr) {
        return false;
    }
    impl->Use(picture->texture);
    impl->batch.AddTexturedQuad(corners, {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}, tint);
    return true;
}

void Painter::DrawText(std::string_view utf8, std::string_view font, int pixelSize, TextAlignment alignment,
                       Rect box, Color color) {
    if (utf8.empty() || pixelSize < 1 || color.a <= 0.0f) {
        return;
    }
    CachedTexture* block = impl->TextBlock(utf8, font, pixelSize, alignment);
    if (block == nullptr) {
        return;
    }
    const float spareX = box.width - static_cast<float>(block->width);
    const float spareY = box.height - static_cast<float>(block->height);
    const int h = HorizontalPart(alignment);
    const int v = VerticalPart(alignment);
    // Whole pixels: the block is drawn one to one, never resampled.
    const float left = std::round(box.x + (h == 0 ? 0.0f : h == 1 ? 0.5f * spareX : spareX));
    const float top = std::round(box.y + (v == 0 ? 0.0f : v == 1 ? 0.5f * spareY : spareY));
    const float right = left + static_cast<float>(block->width);
    const float bottom = top + static_cast<float>(block->height);
    impl->Use(block->texture);
    impl->batch.AddTexturedQuad({Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}, Vec2{left, bottom}},
                                {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}, color);
}

TextRasterizer& Painter::Text() { return impl->text; }

int Painter::CachedTextures() const {
    return static_cast<int>(impl->pictures.size() + impl->texts.size());
}

}  // namespace inkloop::platform
