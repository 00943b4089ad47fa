#pragma once

#include "platform/render/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace inkloop::platform {

// A render-target texture the size of the renderer's output, kept while the
// size holds: somewhere to draw first and lay on the target after.
class ScreenLayer final {
public:
    explicit ScreenLayer(SDL_Renderer* target) : renderer(target) {}
    ~ScreenLayer();
    ScreenLayer(const ScreenLayer&) = delete;
    ScreenLayer& operator=(const ScreenLayer&) = delete;

    // The texture, made again when the output's size changed; null when none
    // can be had (logged the first time).
    [[nodiscard]] SDL_Texture* Get();
    // Lays the ellipse inscribed in `pixels` from the layer onto the current
    // target, as a fan of triangles with a ring of transparent vertices
    // `fringe` pixels either side of the rim for an anti-aliased edge.
    void DrawEllipse(Rect pixels, float fringe);

private:
    SDL_Renderer* renderer;
    SDL_Texture* texture = nullptr;
    bool failed = false;
};

}  // namespace inkloop::platform
