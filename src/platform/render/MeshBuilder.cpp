/*
 * Appends the vertices and indices of polygons, strokes and textured quads to two growing lists,
 * which keep their contents until Clear. Soft edges are made of vertex pairs, one inset at full
 * colour and one outset at zero alpha, and the triangles between them produce the fade. Indices
 * count from the start of the whole vertex list, so several shapes can share one draw call. The
 * order in which a shape adds its vertices matters, because later steps compute their indices from
 * it: two per corner in AddPolygon, four per point in AddStroke.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/render/ShapeOutline.h"
#include "platform/render/Triangulator.h"

namespace inkloop::platform {

namespace {
// How far a sharp corner's offset may reach, in offsets: keeps spikes short.
constexpr float MITER_LIMIT = 3.0f;

// A quarter turn: (1, 0) becomes (0, 1). It keeps the length, so a unit direction gives a unit
// normal.
Vec2 LeftNormal(Vec2 direction) { return {-direction.y, direction.x}; }

// The offset direction at a corner between two edges with unit normals n0 and
// n1, scaled so that both edges move by one unit.
Vec2 MiterOffset(Vec2 n0, Vec2 n1) {
    // For a square corner with normals (1, 0) and (0, 1), m becomes (0.707, 0.707), cosHalf is
    // 0.707 and the result is (1, 1), which moves both edges out by exactly one.
    Vec2 m = n0 + n1;
    const float length = m.Magnitude();
    if (length < 1e-4f) {
        return n0;  // the outline doubles back: offset along one edge
    }
    m = m / length;
    const float cosHalf = Vec2::Dot(m, n0);
    // The floor on cosHalf avoids a division by zero. The limit takes over once cosHalf falls
    // below 1/3, at corners sharper than about 39 degrees.
    return m * std::min(1.0f / std::max(cosHalf, 1e-3f), MITER_LIMIT);
}
}  // namespace

void MeshBuilder::Clear() {
    vertices.clear();
    indices.clear();
}

int MeshBuilder::Add(Vec2 position, Color color, Vec2 uv) {
    vertices.push_back({position, color, uv});
    return static_cast<int>(vertices.size()) - 1;
}

void MeshBuilder::AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }

// The corners must go round the quad in order, since it is split along the diagonal from a to c.
void MeshBuilder::AddQuad(int a, int b, int c, int d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::AddPolygon(std::span<const Vec2> outline, std::span<const int> triangles, Color color) {
    const std::size_t n = outline.size();
    if (n < 3 || color.a <= 0.0f) {
        return;
    }
    const float area2 = Triangulator::SignedArea2(outline);
    // An outline with next to no area has no dependable winding, so its outward side could not be
    // told.
    if (std::fabs(area2) < 1e-6f) {
        return;
    }
    // The outward side of an edge: right of its direction for positive winding.
    const float outward = area2 > 0.0f ? -1.0f : 1.0f;
    auto edgeNormal = [&](std::size_t from, std::size_t to) {
        const Vec2 d = (outline[to] - outline[from]).Normalized();
        return LeftNormal(d) * outward;
    };
    const Color clear = color.WithAlpha(0.0f);
    // Corner i gets its solid vertex at base + 2i and its clear one right after. With base 10,
    // corner 2 has 14 and 15.
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t prev = (i + n - 1) % n;
        const std::size_t next = (i + 1) % n;
        // Half a fringe inward and half outward make a fade one fringe wide, centred on the true
        // edge.
        const Vec2 offset = MiterOffset(edgeNormal(prev, i), edgeNormal(i, next)) * halfFringe;
        Add(outline[i] - offset, color);
        Add(outline[i] + offset, clear);
    }
    // The modulo leads the corner after the last back to the first, which closes the ring below.
    auto inner = [&](std::size_t i) { return base + 2 * static_cast<int>(i % n); };
    if (triangles.empty()) {
        // A fan from corner 0 gives n - 2 triangles: four corners yield (0, 1, 2) and (0, 2, 3).
        // It fills the outline correctly only if that is convex.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            AddTriangle(inner(0), inner(i), inner(i + 1));
        }
    } else {
        assert(triangles.size() % 3 == 0);
        for (int index : triangles) {
            assert(index >= 0 && static_cast<std::size_t>(index) < n);
            indices.push_back(inner(static_cast<std::size_t>(index)));
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        AddQuad(inner(i), inner(i + 1), inner(i + 1) + 1, inner(i) + 1);
    }
}

void MeshBuilder::AddStroke(std::span<const Vec2> points, std::span<const float> widths,
                            std::span<const Color> colors, bool roundCaps) {
    assert(widths.size() == points.size() && colors.size() == points.size());
    // Points closer than a hundredth of a pixel add nothing but unstable directions.
    std::vector<std::size_t> kept;
    kept.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Measured from the last point kept, not the last one seen, so many tiny steps still add
        // up to a new point. The list holds original indices, which keeps widths and colours
        // matched to their points.
        if (kept.empty() || (points[i] - points[kept.back()]).SqrMagnitude() > 1e-4f) {
            kept.push_back(i);
        }
    }
    if (kept.empty()) {
        return;
    }
    // Strokes thinner than the fringe are drawn that wide and fainter.
    auto half = [&](std::size_t k) { return std::max(0.5f * widths[kept[k]], halfFringe); };
    // With a fringe of 1, a width of 0.25 is drawn with a half width of 0.5 and a quarter of its
    // alpha. The floor in half also keeps h - halfFringe from going negative, which would make the
    // two solid edges cross.
    auto tone = [&](std::size_t k) {
        const Color c = colors[kept[k]];
        return c.WithAlpha(c.a * std::min(widths[kept[k]] / fringe, 1.0f));
    };
    // One point has no direction to stroke along: round caps make it a disc, square ends leave
    // nothing.
    if (kept.size() == 1) {
        if (roundCaps) {
            const float r = half(0);
            std::vector<Vec2> disc = ShapeOutline::Ellipse({r, r}, ShapeOutline::SegmentsFor(r));
            for (Vec2& p : disc) {
                p += points[kept[0]];
            }
            AddPolygon(disc, {}, tone(0));
        }
        return;
    }
    const std::size_t count = kept.size();
    auto at = [&](std::size_t k) { return points[kept[k]]; };
    auto direction = [&](std::size_t k) { return (at(k + 1) - at(k)).Normalized(); };
    const int base = static_cast<int>(vertices.size());
    for (std::size_t k = 0; k < count; ++k) {
        Vec2 side;
        if (k == 0) {
            side = LeftNormal(direction(0));
        } else if (k + 1 == count) {
            side = LeftNormal(direction(k - 1));
        } else {
            side = MiterOffset(LeftNormal(direction(k - 1)), LeftNormal(direction(k)));
        }
        const float h = half(k);
        const Color c = tone(k);
        const Color clear = c.WithAlpha(0.0f);
        // Four vertices across the stroke: clear, solid, solid, clear. Width 4 and fringe 1 put
        // them at 2.5, 1.5, -1.5 and -2.5 along side.
        Add(at(k) + side * (h + halfFringe), clear);
        Add(at(k) + side * (h - halfFringe), c);
        Add(at(k) - side * (h - halfFringe), c);
        Add(at(k) - side * (h + halfFringe), clear);
    }
    // Three strips join each point to the next: fade, solid body, fade.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const int a = base + 4 * static_cast<int>(k);
        const int b = a + 4;
        AddQuad(a, a + 1, b + 1, b);
        AddQuad(a + 1, a + 2, b + 2, b + 1);
        AddQuad(a + 2, a + 3, b + 3, b + 2);
    }
    // Both directions point away from the line, so caps and end fades grow outward.
    const Vec2 startForward = -direction(0);
    const Vec2 endForward = direction(count - 2);
    if (roundCaps) {
        AddCap(at(0), startForward, LeftNormal(direction(0)), half(0), tone(0));
        AddCap(at(count - 1), endForward, LeftNormal(direction(count - 2)), half(count - 1), tone(count - 1));
        return;
    }
    // Square ends still fade over the fringe.
    for (const auto& [k, forward] : {std::pair{std::size_t{0}, startForward}, std::pair{count - 1, endForward}}) {
        const int first = base + 4 * static_cast<int>(k);
        const Color clear = tone(k).WithAlpha(0.0f);
        // The sum is a value of its own before Add runs, so growing the vertex list cannot pull
        // the position from under it.
        const int outerB = Add(vertices[static_cast<std::size_t>(first + 1)].position + forward * fringe, clear);
        const int outerC = Add(vertices[static_cast<std::size_t>(first + 2)].position + forward * fringe, clear);
        AddQuad(first + 1, first + 2, outerC, outerB);
        // These two triangles fill the corners between the end's fade and the fades along the
        // sides.
        AddTriangle(first, first + 1, outerB);
        AddTriangle(first + 2, first + 3, outerC);
    }
}

// forward and side must be perpendicular unit vectors, or the sweep would not trace a circle. Four
// segments make five rim pairs at 0, 45, 90, 135 and 180 degrees.
void MeshBuilder::AddCap(Vec2 centre, Vec2 forward, Vec2 side, float halfWidth, Color color) {
    // Half a disc from `side` round through `forward` to `-side`, meeting the
    // stroke's own edge vertices exactly at both ends.
    const int segments = std::max(ShapeOutline::SegmentsFor(halfWidth) / 2, 4);
    const Color clear = color.WithAlpha(0.0f);
    const int middle = Add(centre, color);
    int previousInner = -1;
    int previousOuter = -1;
    for (int i = 0; i <= segments; ++i) {
        const float angle = PI * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 out = side * std::cos(angle) + forward * std::sin(angle);
        const int inner = Add(centre + out * (halfWidth - halfFringe), color);
        const int outer = Add(centre + out * (halfWidth + halfFringe), clear);
        // The first pass only lays down its rim pair; there is nothing yet to join it to.
        if (previousInner >= 0) {
            AddTriangle(middle, previousInner, inner);
            AddQuad(previousInner, inner, outer, previousOuter);
        }
        previousInner = inner;
        previousOuter = outer;
    }
}

// No feather is added here: a soft edge has to come from the texture's own alpha.
void MeshBuilder::AddTexturedQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color tint) {
    const int a = Add(corners[0], tint, uvs[0]);
    const int b = Add(corners[1], tint, uvs[1]);
    const int c = Add(corners[2], tint, uvs[2]);
    const int d = Add(corners[3], tint, uvs[3]);
    AddQuad(a, b, c, d);
}

}  // namespace inkloop::platform
