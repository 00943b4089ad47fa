#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace inkloop::platform {

// An axis-aligned box in world units, from min to max corner.
struct Aabb {
    Vec3 min;
    Vec3 max;

    [[nodiscard]] constexpr Vec3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] constexpr Vec3 Size() const { return max - min; }
    [[nodiscard]] constexpr Vec3 Extents() const { return (max - min) * 0.5f; }
    [[nodiscard]] constexpr bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Grows the box to take in a point.
    void Encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    [[nodiscard]] static constexpr Aabb At(Vec3 p) { return {p, p}; }
};

}  // namespace inkloop::platform
