#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace inkloop::platform {

struct MeshVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// Builds triangles in screen pixels for the backends. Filled shapes and
// strokes get a feathered edge: their outline is inset half a fringe at full
// colour and a ring half a fringe outside fades to transparent, which reads as
// an anti-aliased edge on a renderer that draws plain triangles.
class MeshBuilder final {
public:
    // One pixel suits renderers with sub-pixel vertices. SDL's software
    // renderer snaps vertices to whole pixels, which closes a one-pixel
    // fringe on slanted edges; it needs two.
    static constexpr float DEFAULT_FRINGE = 1.0f;
    static constexpr float SNAPPED_FRINGE = 2.0f;

    explicit MeshBuilder(float fringeWidth = DEFAULT_FRINGE) : fringe(fringeWidth), halfFringe(0.5f * fringeWidth) {}
    [[nodiscard]] float Fringe() const { return fringe; }

    void Clear();
    [[nodiscard]] bool Empty() const { return indices.empty(); }
    [[nodiscard]] const std::vector<MeshVertex>& Vertices() const { return vertices; }
    [[nodiscard]] const std::vector<int>& Indices() const { return indices; }

    // A filled polygon (either winding). `triangles` index the outline, three
    // a triangle (see Triangulator); empty means the outline is convex.
    void AddPolygon(std::span<const Vec2> outline, std::span<const int> triangles, Color color);
    // A polyline with a width and a colour at every point; round caps are half
    // discs past either end, else the ends are cut square at the points.
    void AddStroke(std::span<const Vec2> points, std::span<const float> widths, std::span<const Color> colors,
                   bool roundCaps);
    // A picture's quad, corners in order top-left, top-right, bottom-right, bottom-left.
    void AddTexturedQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color tint);

private:
    int Add(Vec2 position, Color color, Vec2 uv = {});
    void AddTriangle(int a, int b, int c);
    void AddQuad(int a, int b, int c, int d);
    void AddCap(Vec2 centre, Vec2 forward, Vec2 side, float halfWidth, Color color);

    float fringe;
    float halfFringe;
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
};

}  // namespace inkloop::platform
