#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace inkloop {

// Thins the outline paths of a line's polygon collider with Douglas-Peucker before its
// body starts to move: a drawn outline has two points per dot, far more than physics
// needs. The physics adapter applies the returned paths to the collider.
class ColliderOptimizationHelper final {
public:
    using Path = std::vector<platform::Vec2>;

    // Every path reduced with `colliderTolerance` (world units), in path order; a
    // tolerance of 0 or less returns the paths unchanged.
    [[nodiscard]] static std::vector<Path> OptimizeColliders(const std::vector<Path>& polygonCollider2D,
        float colliderTolerance);

    // The points that keep the path within `tolerance`, in their original order. The first
    // and last points are always kept, so a ring closed by a repeated first point stays
    // closed. Paths of fewer than 3 points come back as they are.
    [[nodiscard]] static Path DouglasPeuckerReduction(std::span<const platform::Vec2> points, float tolerance);

    // Appends to `pointIndexesToKeep` the indexes strictly between `firstPoint` and
    // `lastPoint` that lie farther than `tolerance` from the chords that the reduction
    // draws; the first of equally far points wins.
    static void DouglasPeuckerReductionRecursive(std::span<const platform::Vec2> points, int firstPoint,
        int lastPoint, float tolerance, std::vector<std::int32_t>& pointIndexesToKeep);

    // Height of the triangle over the base point1-point2; NaN when point1 equals point2,
    // which never counts as farther than anything.
    [[nodiscard]] static double PerpendicularDistance(platform::Vec2 point1, platform::Vec2 point2,
        platform::Vec2 point);
};

}  // namespace inkloop
