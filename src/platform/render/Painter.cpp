/*
 * Turns shapes, pictures and text into SDL draw calls, as few as it can. Drawing methods append
 * triangles to one batch tied to a single texture; Impl::Use sends the batch off when the texture
 * changes, and whatever alters the clip, the target or the screen has to flush first, so that
 * earlier triangles land under the old state. Pictures, text blocks and ellipse stamps are cached
 * as textures marked with the frame of their last use, and BeginFrame drops the stale ones.
 * Triangles still queued after the last draw reach the target only through Flush.
 */
#include "platform/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/PictureLoader.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/ShapeOutline.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/Triangulator.h"

namespace inkloop::platform {

namespace {
// Frames a cached picture or text block may go unused before it is dropped.
constexpr long CACHE_FRAMES = 180;

// Clamped before the cast, since a value outside 0 to 255 would not fit a Uint8. 0.5 becomes 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// An entry with a null texture is kept on purpose: it records that making the texture failed, so
// the work is not repeated every frame. Copies share the pointer and nothing is freed on
// destruction, so the owning map must call Destroy before dropping an entry.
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
    // For 70 the power is 64 and the steps run 64, 80, so 80 is returned; for 100 they run on to
    // 112. The last step is twice the power, which is above side.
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

// Compares the turning direction at each corner and accepts either winding. Only turns are looked
// at, so the outline is taken not to cross itself.
bool IsConvex(std::span<const Vec2> outline) {
    const std::size_t n = outline.size();
    float sign = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float cross = Vec2::Cross(outline[(i + 1) % n] - outline[i], outline[(i + 2) % n] - outline[(i + 1) % n]);
        // Nearly straight corners and repeated points have no clear turn and must not set the
        // sign.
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
    // Set for the software renderer. It selects the wider fringe, rasters of the exact picture
    // size instead of bucketed ones, and stamps for ellipses.
    bool exactSizes = true;
    // Counts BeginFrame calls and serves as the clock for lastUsed.
    long frame = 0;
    MeshBuilder batch;
    // Null stands for plain coloured triangles. It describes what is queued in batch, so it may
    // change only when batch has been flushed.
    SDL_Texture* batchTexture = nullptr;
    std::vector<SDL_Vertex> sdlVertices;
    TextRasterizer text;
    std::map<std::tuple<std::string, int, int>, CachedTexture> pictures;
    std::map<std::tuple<std::string, int, int, std::string>, CachedTexture> texts;
    // Anti-aliased white ellipses by radii in quarter pixels, for the software renderer.
    std::map<std::pair<int, int>, CachedTexture> stamps;
    PictureLoader loader;
    // The offscreen layer and the part of it in use (BeginLayer).
    ScreenLayer layer;
    // Kept from BeginLayer, because EndLayerInEllipse is given no area of its own.
    Rect layerRect;
    bool inLayer = false;
    // Where a translucent fill is drawn opaque before it is laid down (FillTranslucent).
    ScreenLayer shapeLayer;

    Impl(SDL_Renderer* target, const Resources* content, bool exact)
        : renderer(target),
          exactSizes(exact),
          batch(exact ? MeshBuilder::SNAPPED_FRINGE : MeshBuilder::DEFAULT_FRINGE),
          text(content),
          loader(content),
          layer(target),
          shapeLayer(target) {}

    // SDL textures belong to their renderer, so a Painter has to be destroyed before the renderer
    // it was given.
    ~Impl() {
        for (auto& [key, entry] : pictures) {
            Destroy(entry);
        }
        for (auto& [key, entry] : texts) {
            Destroy(entry);
        }
        for (auto& [key, entry] : stamps) {
            Destroy(entry);
        }
    }

    // Call this before adding triangles, never after: they are drawn with whichever texture is
    // current at the flush. Pictures A, A, B cause one flush, when B arrives.
    void Use(SDL_Texture* texture) {
        if (texture != batchTexture) {
            FlushBatch();
            batchTexture = texture;
        }
    }

    // `offset` moves every vertex, by whole pixels so that snapping stays the same.
    void FlushBatch(Vec2 offset = {}) {
        if (batch.Empty()) {
            return;
        }
        const auto& vertices = batch.Vertices();
        // SDL wants its own vertex layout, so the batch is converted into a vector that keeps its
        // memory from one flush to the next.
        sdlVertices.resize(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const MeshVertex& v = vertices[i];
            sdlVertices[i] = SDL_Vertex{SDL_FPoint{v.position.x + offset.x, v.position.y + offset.y},
                                        SDL_Color{Channel(v.color.r), Channel(v.color.g), Channel(v.color.b),
                                                  Channel(v.color.a)},
                                        SDL_FPoint{v.uv.x, v.uv.y}};
        }
        const auto& indices = batch.Indices();
        if (SDL_RenderGeometry(renderer, batchTexture, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                               indices.data(), static_cast<int>(indices.size())) != 0) {
            // A refused batch is logged and then cleared like any other, so it is neither retried
            // nor mixed into the next one.
            Log::Error(std::string("render: geometry refused: ") + SDL_GetError());
        }
        batch.Clear();
    }

    // The triangles a filled shape is cut into share edges, and SDL's software
    // rasteriser covers some shared edges twice (in dashes along a long fan
    // triangle), which shows as a seam under a translucent colour. So a
    // translucent fill is drawn opaque into a layer of its own, where a pixel
    // covered twice looks the same, and that is laid on the target once with
    // the fill's alpha. False when no layer can be had.
    bool FillTranslucent(std::span<const Vec2> outline, std::span<const int> triangles, Color color) {
        SDL_Texture* scratch = shapeLayer.Get();
        if (scratch == nullptr) {
            return false;
        }
        // Shapes queued earlier must reach the real target beneath this one, and BatchArea must
        // measure this shape alone.
        FlushBatch();
        batch.AddPolygon(outline, triangles, color.WithAlpha(1.0f));
        const std::optional<SDL_Rect> area = BatchArea();
        if (!area) {
            // Nothing of the shape lies within the output, or it had no area. That counts as done,
            // so the caller does not queue it again.
            batch.Clear();
            return true;
        }
        // The target may be the layer from BeginLayer rather than the window, so it is remembered.
        // The clip is saved as well, because SDL resets it when a texture becomes the target.
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer, &clip);
        if (SDL_SetRenderTarget(renderer, scratch) != 0) {
            // The opaque triangles must not stay queued: the caller now adds the shape itself in
            // its translucent colour.
            batch.Clear();
            return false;
        }
        // The shape is drawn at the layer's corner; the rest of it keeps the
        // fill's colour at no coverage, so the feathered rim blends true.
        const SDL_Rect corner{0, 0, area->w, area->h};
        // Without blending, the fill overwrites what the previous shape left here, alpha included;
        // blending a colour of zero alpha would change nothing.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, Channel(color.r), Channel(color.g), Channel(color.b), 0);
        SDL_RenderFillRect(renderer, &corner);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        // Moves the shape from its place on the target to the layer's corner: with area->x at 120,
        // a vertex at 125.5 lands on 5.5. The batch texture is null at this point, as
        // FillTriangulated saw to.
        FlushBatch({-static_cast<float>(area->x), -static_cast<float>(area->y)});
        SDL_SetRenderTarget(renderer, target);
        // Restored after the target, since switching targets could replace the clip again.
        SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        // The fill's alpha is applied here, once for the whole shape: 0.5 becomes 128.
        SDL_SetTextureAlphaMod(scratch, Channel(color.a));
        SDL_RenderCopy(renderer, scratch, &corner, &*area);
        return true;
    }

    // The whole pixels the batch's vertices reach, within the output.
    std::optional<SDL_Rect> BatchArea() const {
        const auto& vertices = batch.Vertices();
        if (vertices.empty()) {
            return std::nullopt;
        }
        Vec2 low = vertices.front().position;
        Vec2 high = low;
        for (const MeshVertex& v : vertices) {
            low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y)};
            high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y)};
        }
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // One spare pixel on each side allows for snapping: x from 10.2 to 20.7 gives left 9 and
        // right 22, a width of 13.
        const int left = std::max(static_cast<int>(std::floor(low.x)) - 1, 0);
        const int top = std::max(static_cast<int>(std::floor(low.y)) - 1, 0);
        const int right = std::min(static_cast<int>(std::ceil(high.x)) + 1, w);
        const int bottom = std::min(static_cast<int>(std::ceil(high.y)) + 1, h);
        // The clamped sides cross or meet when the shape lies wholly outside the output.
        if (right <= left || bottom <= top) {
            return std::nullopt;
        }
        return SDL_Rect{left, top, right - left, bottom - top};
    }

    template <class Map>
    void Evict(Map& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            // A texture last used in frame 100 survives through frame 280 and goes in frame 281.
            if (frame - it->second.lastUsed > CACHE_FRAMES) {
                Destroy(it->second);
                // erase hands back the next entry, as the erased iterator can no longer be
                // advanced.
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The surface stays the caller's to free. Linear scaling matters where a bucketed raster is
    // drawn at a slightly different size.
    SDL_Texture* MakeTexture(SDL_Surface* surface) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }

    // Returns the cached raster of a picture, making it at first use, or null if there is none to
    // draw. The pointer stays good until eviction in BeginFrame, because adding to a std::map does
    // not move its entries.
    CachedTexture* Picture(std::string_view name, int width, int height) {
        if (!exactSizes) {
            width = Bucket(width);
            height = Bucket(height);
        }
        // Clamped after bucketing, which may have rounded a side up past the limit.
        width = std::clamp(width, 1, PictureLoader::MAX_SIDE);
        height = std::clamp(height, 1, PictureLoader::MAX_SIDE);
        auto key = std::make_tuple(std::string(name), width, height);
        auto it = pictures.find(key);
        if (it == pictures.end()) {
            CachedTexture entry;
            if (!loader.IsMissing(name)) {
                if (SDL_Surface* surface = loader.Rasterise(std::get<0>(key), width, height)) {
                    entry.texture = MakeTexture(surface);
                    entry.width = surface->w;
                    entry.height = surface->h;
                    SDL_FreeSurface(surface);
                }
            }
            // Stored even when no texture was made, so a missing picture costs one lookup a frame
            // until its entry is evicted.
            it = pictures.emplace(std::move(key), entry).first;
        }
        it->second.lastUsed = frame;
        return it->second.texture != nullptr ? &it->second : nullptr;
    }

    // The software renderer spends its time per triangle (each blended one
    // gets a scratch surface), and a feathered disc is some forty of them. The
    // game draws a thousand dots, so there they are stamped from a raster
    // instead: two triangles each, all dots of one size in one call.
    CachedTexture* Stamp(Vec2 radii) {
        // Radii are rounded to quarter pixels so that near-equal dots share a stamp: 3.1 gives 12,
        // drawn as 3.0. FillEllipse turns away radii under 0.25, so neither key is zero and the
        // divisions by rx and ry hold.
        const auto key = std::make_pair(static_cast<int>(std::lround(radii.x * 4.0f)),
                                        static_cast<int>(std::lround(radii.y * 4.0f)));
        auto it = stamps.find(key);
        if (it == stamps.end()) {
            const float rx = static_cast<float>(key.first) / 4.0f;
            const float ry = static_cast<float>(key.second) / 4.0f;
            CachedTexture entry;
            // Two extra pixels leave room for the soft rim on both sides: a radius of 3 makes a
            // stamp 8 wide.
            entry.width = static_cast<int>(std::ceil(2.0f * rx)) + 2;
            entry.height = static_cast<int>(std::ceil(2.0f * ry)) + 2;
            std::vector<Uint32> pixels(static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height));
            const float mean = 0.5f * (rx + ry);
            for (int y = 0; y < entry.height; ++y) {
                for (int x = 0; x < entry.width; ++x) {
                    // The pixel's centre, measured from the stamp's middle in radii, so that the
                    // rim lies at distance 1.
                    const float dx = (static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(entry.width)) / rx;
                    const float dy = (static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(entry.height)) / ry;
                    // Distance to the rim in pixels, nearly: a one-pixel ramp across it.
                    const float inside = (1.0f - std::sqrt(dx * dx + dy * dy)) * mean + 0.5f;
                    // For a circle, a pixel centre right on the rim gets 0.5, half a pixel further
                    // in gets 1 and half a pixel further out gets 0; Channel clamps the rest.
                    const Uint32 alpha = Channel(inside);
                    // White with the coverage as alpha: the tint arrives with the vertices, so one
                    // stamp serves every colour.
                    pixels[static_cast<std::size_t>(y * entry.width + x)] = (alpha << 24) | 0x00FFFFFFu;
                }
            }
            entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              entry.width, entry.height);
            if (entry.texture != nullptr) {
                // The pitch is in bytes: four for each ARGB pixel.
                SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), entry.width * 4);
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            }
            it = stamps.emplace(key, entry).first;
        }
        it->second.lastUsed = frame;
        return it->second.texture != nullptr ? &it->second : nullptr;
    }

    CachedTexture* TextBlock(std::string_view utf8, std::string_view font, int pixelSize, TextAlignment alignment) {
        // Only the horizontal alignment changes how lines sit inside a block. The vertical one
        // merely moves the block, which DrawText does, so it is left out of the key.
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
            // Text that could not be rasterised is remembered as well, with a null texture.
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

// Defined here because the unique_ptr needs the complete Impl to delete it.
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
    // Counted up before the eviction, so each entry's age is measured against the frame about to
    // be drawn. Meant to run once a frame, as the caches age by calls and not by time.
    ++impl->frame;
    impl->Evict(impl->pictures);
    impl->Evict(impl->texts);
    impl->Evict(impl->stamps);
}

void Painter::Flush() { impl->FlushBatch(); }

void Painter::Clear(Color color) {
    // Triangles queued before the clear would otherwise be drawn on top of it.
    impl->FlushBatch();
    SDL_SetRenderDrawColor(impl->renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderClear(impl->renderer);
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
}

void Painter::SetClip(const Rect* pixels) {
    // SDL applies the clip in force when geometry is submitted, so what is queued has to go out
    // under the old one.
    impl->FlushBatch();
    if (pixels == nullptr) {
        SDL_RenderSetClipRect(impl->renderer, nullptr);
        return;
    }
    const SDL_Rect clip{static_cast<int>(std::lround(pixels->x)), static_cast<int>(std::lround(pixels->y)),
                        static_cast<int>(std::lround(pixels->width)), static_cast<int>(std::lround(pixels->height))};
    SDL_RenderSetClipRect(impl->renderer, &clip);
}

bool Painter::BeginLayer(Rect pixels, Color background) {
    impl->FlushBatch();
    // There is one layer texture, so a second BeginLayer before the first has ended is refused.
    // False leaves the target and inLayer as they were; the caller should not answer it with
    // EndLayerInEllipse, which would close an outer layer.
    SDL_Texture* layer = impl->inLayer ? nullptr : impl->layer.Get();
    if (layer == nullptr || SDL_SetRenderTarget(impl->renderer, layer) != 0) {
        return false;
    }
    impl->inLayer = true;
    impl->layerRect = pixels;
    // Set after the switch of target, which resets the clip.
    SetClip(&pixels);
    // Only the part in use is filled: clearing the whole layer would cost a
    // screen's worth of pixels a frame.
    const SDL_Rect area{static_cast<int>(std::floor(pixels.x)), static_cast<int>(std::floor(pixels.y)),
                        static_cast<int>(std::ceil(pixels.width)) + 1, static_cast<int>(std::ceil(pixels.height)) + 1};
    // Blending is off so that the background replaces the last frame's picture. Its alpha is
    // written as 255 whatever the colour says, which makes the layer opaque.
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl->renderer, Channel(background.r), Channel(background.g), Channel(background.b), 255);
    SDL_RenderFillRect(impl->renderer, &area);
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void Painter::EndLayerInEllipse() {
    // Without a layer begun there is nothing to lay down, and the current target and clip stay
    // untouched.
    if (!impl->inLayer) {
        return;
    }
    // The last triangles belong to the layer and must be drawn before the target changes.
    impl->FlushBatch();
    impl->inLayer = false;
    // Drawing goes back to the window itself, with no clip; a clip set before BeginLayer has to be
    // set again by the caller.
    SDL_SetRenderTarget(impl->renderer, nullptr);
    SetClip(nullptr);
    impl->layer.DrawEllipse(impl->layerRect, impl->exactSizes ? 1.0f : 0.5f);
}

void Painter::FillPolygon(std::span<const Vec2> outline, Color color) {
    if (outline.size() < 3) {
        return;
    }
    if (IsConvex(outline)) {
        // An empty triangle list tells AddPolygon to fan the outline, which spares a convex shape
        // the triangulation.
        FillTriangulated(outline, {}, color);
        return;
    }
    const std::vector<int> triangles = Triangulator::Triangulate(outline);
    FillTriangulated(outline, triangles, color);
}

void Painter::FillTriangulated(std::span<const Vec2> outline, std::span<const int> triangles, Color color) {
    // Comes first because FillTranslucent flushes the shape with the current batch texture, which
    // must be null for a plain colour.
    impl->Use(nullptr);
    // Only partly transparent fills take the detour. Opaque ones go into the batch, fully
    // transparent ones are dropped by AddPolygon, and a fill that finds no layer is drawn
    // directly.
    if (color.a > 0.0f && color.a < 1.0f && impl->FillTranslucent(outline, triangles, color)) {
        return;
    }
    impl->batch.AddPolygon(outline, triangles, color);
}

void Painter::FillEllipse(Vec2 centre, Vec2 radii, Color color) {
    // A negative radius gives the same ellipse, so the sign is dropped before the size checks.
    radii = {std::fabs(radii.x), std::fabs(radii.y)};
    if (color.a <= 0.0f || radii.x < 0.25f || radii.y < 0.25f) {
        return;
    }
    // Larger ellipses are drawn as outlines, which bounds the size of a stamp's texture.
    const bool stamped = impl->exactSizes && radii.x <= 256.0f && radii.y <= 256.0f;
    if (CachedTexture* stamp = stamped ? impl->Stamp(radii) : nullptr) {
        // Whole pixels match the stamp's pixels one to one: a centre at 100.3 and a width of 8
        // give 96.3, so left is 96.
        const float left = std::round(centre.x - 0.5f * static_cast<float>(stamp->width));
        const float top = std::round(centre.y - 0.5f * static_cast<float>(stamp->height));
        const float right = left + static_cast<float>(stamp->width);
        const float bottom = top + static_cast<float>(stamp->height);
        impl->Use(stamp->texture);
        impl->batch.AddTexturedQuad({Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}, Vec2{left, bottom}},
                                    {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}, color);
        return;
    }
    // The segment count follows the longer radius, where the outline is largest.
    std::vector<Vec2> outline = ShapeOutline::Ellipse(radii, ShapeOutline::SegmentsFor(std::max(radii.x, radii.y)));
    for (Vec2& p : outline) {
        p += centre;
    }
    FillTriangulated(outline, {}, color);
}

void Painter::StrokePolyline(std::span<const Vec2> points, std::span<const float> widths,
                             std::span<const Color> colors, bool roundCaps) {
    // Strokes join the batch as plain triangles, translucent or not.
    impl->Use(nullptr);
    impl->batch.AddStroke(points, widths, colors, roundCaps);
}

bool Painter::DrawPicture(std::string_view name, const std::array<Vec2, 4>& corners, Color tint) {
    // Measured along the quad's edges, top and left, so a turned picture is rasterised at the size
    // it has on screen and not at that of its bounding box.
    const int width = static_cast<int>(std::lround((corners[1] - corners[0]).Magnitude()));
    const int height = static_cast<int>(std::lround((corners[3] - corners[0]).Magnitude()));
    if (width < 1 || height < 1) {
        return true;  // too small to see
    }
    CachedTexture* picture = impl->Picture(name, width, height);
    if (picture == nullptr) {
        // False means no texture could be had for this name and size; nothing has been queued.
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
    // A box 100 wide around a block of 60 spares 40, so a centred block starts 20 in. For a block
    // larger than its box the spare is negative, and a centred one sticks out equally on both
    // sides.
    const float spareX = box.width - static_cast<float>(block->width);
    const float spareY = box.height - static_cast<float>(block->height);
    // For both parts 0 is the near side, 1 the middle, and other values the far side.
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

// Counts cache entries, including those that only record a failure and hold no texture.
int Painter::CachedTextures() const {
    return static_cast<int>(impl->pictures.size() + impl->texts.size() + impl->stamps.size());
}

}  // namespace inkloop::platform
