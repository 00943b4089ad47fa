/*
 * Keeps a texture to draw into and copies an ellipse of it onto the current target with a soft
 * rim. Get has to supply the texture before DrawEllipse can do anything, and switching the render
 * target between the two is the caller's part.
 */
#include "platform/render/ScreenLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/ShapeOutline.h"

namespace inkloop::platform {

// Must run before the renderer is destroyed, since SDL frees a renderer's textures along with it.
ScreenLayer::~ScreenLayer() {
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
}

SDL_Texture* ScreenLayer::Get() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    int lw = 0;
    int lh = 0;
    if (texture != nullptr && SDL_QueryTexture(texture, nullptr, nullptr, &lw, &lh) == 0 && lw == w && lh == h) {
        return texture;
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (texture == nullptr) {
        // Later calls try again, but the message is logged only once in the layer's life.
        if (!failed) {
            Log::Error(std::string("render: no offscreen layer: ") + SDL_GetError());
        }
        failed = true;
        return nullptr;
    }
    // Without blending, the zero alpha at the rim would not fade into what lies beneath.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void ScreenLayer::DrawEllipse(Rect pixels, float fringe) {
    if (texture == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const Vec2 centre = pixels.Center();
    const Vec2 radii{0.5f * pixels.width, 0.5f * pixels.height};
    const int segments = std::max(ShapeOutline::SegmentsFor(std::max(radii.x, radii.y)), 24);
    // The texture coordinate is the point's own place in the layer, so pixels land where they were
    // drawn: x = 270 in a layer 1080 wide gives 0.25.
    const auto vertex = [&](Vec2 p, Uint8 alpha) {
        return SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{255, 255, 255, alpha},
                          SDL_FPoint{p.x / static_cast<float>(w), p.y / static_cast<float>(h)}};
    };
    std::vector<SDL_Vertex> vertices{vertex(centre, 255)};
    std::vector<int> indices;
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 dir{std::cos(t), std::sin(t)};
        vertices.push_back(vertex(centre + Vec2{dir.x * (radii.x - fringe), dir.y * (radii.y - fringe)}, 255));
        vertices.push_back(vertex(centre + Vec2{dir.x * (radii.x + fringe), dir.y * (radii.y + fringe)}, 0));
        // Vertex 0 is the centre, followed by inner and outer pairs. For i = 1 the inner vertex is
        // 3, the outer 4 and the next inner 5; the remainder joins the last step back to vertex 1.
        // A step adds one triangle from the centre and two across the fading ring.
        const int inner = 1 + 2 * i;
        const int nextInner = 1 + 2 * ((i + 1) % segments);
        indices.insert(indices.end(), {0, inner, nextInner, inner, inner + 1, nextInner + 1, inner, nextInner + 1,
                                       nextInner});
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace inkloop::platform
