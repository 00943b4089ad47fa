/*
 * Holds a plain box as its minimum and maximum on each axis, with small helpers that expect each
 * minimum not to exceed its maximum.
 */
#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace inkloop::platform {

// An axis-aligned box in world units; edges count as inside.
struct NavBounds {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;

    [[nodiscard]] constexpr float Width() const { return maxX - minX; }
    [[nodiscard]] constexpr float Height() const { return maxY - minY; }
    [[nodiscard]] constexpr Vec2 Center() const { return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}; }

    // Each side moves out by `distance`, so width and height grow by twice that: x from 0 to 4
    // inflated by 1 runs from -1 to 5.
    [[nodiscard]] constexpr NavBounds Inflated(float distance) const {
        return {minX - distance, maxX + distance, minY - distance, maxY + distance};
    }
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
    [[nodiscard]] constexpr bool Overlaps(const NavBounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    // Also covers any gap between the two. A default box is the point (0, 0), so joining with one
    // draws in the origin.
    [[nodiscard]] static constexpr NavBounds Union(const NavBounds& a, const NavBounds& b) {
        return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY),
                std::max(a.maxY, b.maxY)};
    }
};

}  // namespace inkloop::platform
