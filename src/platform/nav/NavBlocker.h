#pragma once

#include <array>
#include <span>

#include "platform/core/Math.h"
#include "platform/nav/NavBounds.h"

namespace inkloop::platform {

// A world-space shape that makes the nodes it overlaps unwalkable. Whoever gathers
// the colliders on the nav mask turns each into one of these; the graph never asks
// the physics engine anything, so it can be scanned and tested on its own.
struct NavBlocker {
    enum class Kind { Circle, Polygon };

    // The most points a convex piece has, the same limit the physics engine keeps.
    static constexpr int MAX_POINTS = 8;

    Kind kind = Kind::Circle;
    Vec2 center;
    float radius = 0.0f;
    std::array<Vec2, MAX_POINTS> points{};
    int pointCount = 0;
    // +1 counter-clockwise, -1 clockwise, 0 for a polygon without area (edges only).
    float winding = 0.0f;

    [[nodiscard]] static NavBlocker Circle(Vec2 center, float radius);
    // A convex polygon of 3 to 8 points in either winding order.
    [[nodiscard]] static NavBlocker Polygon(std::span<const Vec2> points);
    // A box of the given half size turned by angleDegrees about its centre.
    [[nodiscard]] static NavBlocker Box(Vec2 center, Vec2 halfSize, float angleDegrees);

    [[nodiscard]] NavBounds Bounds() const;
    // True when the circle and the shape share interior: touching does not count.
    [[nodiscard]] bool OverlapsCircle(Vec2 circleCenter, float circleRadius) const;
};

}  // namespace inkloop::platform
