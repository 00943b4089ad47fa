#pragma once

#include "platform/core/Math.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace inkloop {

// Asks the physics world whether any collider on a layer in `layerMask` overlaps the
// circle; true when one does. The game binds it to the physics world's circle query.
using OverlapTest = std::function<bool(platform::Vec2 center, float radius, int layerMask)>;

// Ray casts into every interface element at a screen position in pixels; true when one is
// hit. An empty function stands for "no interface event system is current".
using UiRaycast = std::function<bool(platform::Vec2 screenPosition)>;

// Polygon and curve routines on ordered lists of 2D points, plus a few device and pointer
// questions. A polygon is closed implicitly (the last point joins the first), may have
// either orientation and may repeat points. Everything is single precision, in world
// units, and stateless.
class Helper final {
public:
    // Minimum x, maximum x, minimum y, maximum y.
    using Bounds = std::array<float, 4>;

    // Even-odd crossing test. The vertex test compares strictly, so a point level with a
    // vertex counts as lying above it. An empty polygon contains nothing.
    [[nodiscard]] static bool IsPointInPolygon(std::span<const platform::Vec2> overlaps, platform::Vec2 p);

    // The most open spot inside a closed stroke for its target: empty, or {x, y}.
    [[nodiscard]] static std::vector<float> FindCircleOkPosition(std::span<const platform::Vec2> polygon,
        float minRadius, int filterLayer, const OverlapTest& overlapTest);

    // Searches a 6 x 6 grid over `bounds` (corners and edges included) for the inside point
    // farthest from the boundary that is at least `minRadius` from it and whose circle of
    // `minRadius` overlaps nothing on `filterLayer`. Of equally far points the later one
    // wins (greater x column, then greater y row). Returns empty, or {x, y}.
    [[nodiscard]] static std::vector<float> GeometryFindLimitPia(std::span<const platform::Vec2> polygon,
        const Bounds& bounds, float minRadius, int filterLayer, const OverlapTest& overlapTest);

    // Distance from `pt` to the boundary as the target search measures it: an edge whose
    // left-hand normal probe from `pt` crosses it gives the distance to its line, any
    // other edge the distance to its nearer end point. Inside a clockwise convex loop this
    // is the true distance; inside a counter-clockwise one it is the nearest vertex's.
    // 10000 for an empty polygon.
    [[nodiscard]] static float MinDistancePointAPolygon(std::span<const platform::Vec2> polyline, platform::Vec2 pt);

    // Segment p0-p1 against segment p2-p3; parallel and collinear segments never cross.
    // Touching at p1 or p3 counts; touching at p0 or p2 counts only when the cross product
    // of the two directions is positive.
    [[nodiscard]] static bool IsLineIntersection(platform::Vec2 p0, platform::Vec2 p1, platform::Vec2 p2,
        platform::Vec2 p3);

    // Whether the pointer at `pointerScreenPosition` (pixels; the mouse position, which
    // mirrors the first touch) is over an interface element.
    [[nodiscard]] static bool IsClickUI(const UiRaycast& raycastAll, platform::Vec2 pointerScreenPosition);

    // Whether the screen is phone-sized: a diagonal under 7 inches. `dpi` is the screen's
    // reported dots per inch (0 when unknown, which counts as not mobile); the size is in
    // pixels.
    [[nodiscard]] static bool IsMobile(float dpi, int screenWidth, int screenHeight);

    // `dir`'s (x, y) turned a quarter turn counter-clockwise, z dropped, as a unit vector;
    // the zero vector when `dir` has no length in x and y.
    [[nodiscard]] static platform::Vec3 GetVerticalDir(platform::Vec3 dir);
};

}  // namespace inkloop
