#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAlignment.h"

struct SDL_Renderer;

namespace inkloop::platform {

class Resources;
class TextRasterizer;

// Draws into the render target in screen pixels (origin top-left, y down),
// for world renderers and the interface alike. Untextured shapes are batched
// into as few draw calls as the order allows. Pictures (SVG or PNG, found by
// resource name) and text blocks are rasterised at the size they are drawn
// and cached; entries unused for a few seconds are dropped.
class Painter final {
public:
    // `softwareRenderer`: the target is SDL's software renderer, which samples
    // pictures unfiltered and snaps vertices to whole pixels. Pictures are then
    // rasterised at exactly the drawn size and edges feathered over two pixels;
    // otherwise picture sizes are rounded up to a few steps per octave and
    // filtered, and edges feathered over one pixel.
    Painter(SDL_Renderer* renderer, const Resources* resources, bool softwareRenderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;

    // Once a frame, before drawing.
    void BeginFrame();
    // Sends what is batched to the renderer.
    void Flush();
    void Clear(Color color);
    // Later drawing stays inside this rectangle of screen pixels; null lifts it.
    void SetClip(const Rect* pixels);

    // Later drawing goes to an offscreen layer of the target's size, where
    // `pixels` is first filled with `background`, until EndLayerInEllipse
    // draws the ellipse inscribed in `pixels` from the layer onto the target,
    // its rim feathered. Drawing in the layer stays inside `pixels`. For a
    // magnifier's round view of the world. False (logged) when no layer can
    // be had; nothing is drawn then until EndLayerInEllipse.
    [[nodiscard]] bool BeginLayer(Rect pixels, Color background);
    void EndLayerInEllipse();

    // A simple polygon of either winding, convex or not.
    void FillPolygon(std::span<const Vec2> outline, Color color);
    // A polygon whose triangles are known (three outline indices each).
    void FillTriangulated(std::span<const Vec2> outline, std::span<const int> triangles, Color color);
    // An axis-aligned ellipse (a circle when the radii are equal), radii in pixels.
    void FillEllipse(Vec2 centre, Vec2 radii, Color color);
    void StrokePolyline(std::span<const Vec2> points, std::span<const float> widths, std::span<const Color> colors,
                        bool roundCaps);
    // Corners top-left, top-right, bottom-right, bottom-left. False when the
    // picture is missing or unreadable (logged once per name).
    bool DrawPicture(std::string_view name, const std::array<Vec2, 4>& corners, Color tint);
    // A text block placed in `box` by the alignment, at whole pixels.
    void DrawText(std::string_view utf8, std::string_view font, int pixelSize, TextAlignment alignment, Rect box,
                  Color color);

    [[nodiscard]] TextRasterizer& Text();
    // Pictures and text blocks held at the moment.
    [[nodiscard]] int CachedTextures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace inkloop::platform
