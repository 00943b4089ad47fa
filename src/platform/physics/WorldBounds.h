#pragma once

#include "platform/core/Math.h"

namespace inkloop::platform {

// An axis-aligned box in world units, as a collider's bounds.
struct WorldBounds {
    Vec2 min;
    Vec2 max;

    [[nodiscard]] constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] constexpr Vec2 Size() const { return max - min; }
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

}  // namespace inkloop::platform
