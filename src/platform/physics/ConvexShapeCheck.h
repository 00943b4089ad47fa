#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "platform/core/Math.h"

namespace inkloop::platform {

// One convex piece of a polygon collider, counter-clockwise, in the collider's
// local space. It is the check's result type, so it lives beside the check.
struct ConvexPiece {
    static constexpr int MAX_POINTS = 8;  // Box2D's b2_maxPolygonVertices

    std::array<Vec2, MAX_POINTS> points{};
    int count = 0;

    [[nodiscard]] std::span<const Vec2> Points() const { return {points.data(), static_cast<std::size_t>(count)}; }
    [[nodiscard]] float Area() const;
};

// Decides whether a set of points is safe to hand to b2PolygonShape::Set.
// Debian's Box2D asserts are on, so Set aborts the process on fewer than 3 or
// more than 8 points, on points it welds together (closer than 0.0025) until
// fewer than 3 are left, on a hull that collapses to a line and on a hull area
// below FLT_EPSILON. The check repeats Set's hull, weld and area steps with
// wider margins, and also drops corners whose float orientation tests could
// disagree inside Set's gift wrap, so the hull it returns is the very hull
// Set builds from it: Set welds nothing and keeps every corner.
class ConvexShapeCheck final {
public:
    // Box2D's weld distance (0.5 * b2_linearSlop) and a fifth: corners that
    // survive here are never welded by Set, whose float distance test errs by
    // far less than that margin.
    static constexpr float WELD_DISTANCE = 0.003f;
    // Sine of the smallest turn kept at a corner. A shallower corner is merged
    // into a straight edge; a sharper spike makes the piece a sliver. Set's
    // float cross products err by about 5e-7 of |r||v|, far below this.
    static constexpr float MIN_SINE = 1e-3f;
    // About eight times the area under which Set's centroid step aborts.
    static constexpr float MIN_AREA = 1e-6f;

    // Returns the cleaned convex hull of the points, counter-clockwise, or
    // nothing when Set would (or might) abort on them or the hull is a sliver.
    [[nodiscard]] static std::optional<ConvexPiece> Check(std::span<const Vec2> points);
};

}  // namespace inkloop::platform
