#include "world/ColliderOptimizationHelper.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace inkloop {

using platform::Vec2;

std::vector<ColliderOptimizationHelper::Path> ColliderOptimizationHelper::OptimizeColliders(
    const std::vector<Path>& polygonCollider2D, float colliderTolerance) {
    if (colliderTolerance <= 0.0f) return polygonCollider2D;
    std::vector<Path> paths;
    paths.reserve(polygonCollider2D.size());
    for (const Path& path : polygonCollider2D) paths.push_back(DouglasPeuckerReduction(path, colliderTolerance));
    return paths;
}

ColliderOptimizationHelper::Path ColliderOptimizationHelper::DouglasPeuckerReduction(std::span<const Vec2> points,
    float tolerance) {
    if (points.size() < 3) return Path(points.begin(), points.end());
    const int count = static_cast<int>(points.size());
    std::vector<std::int32_t> pointIndexesToKeep{0, count - 1};
    // A closed ring repeats its first point at the end: the chords are drawn to the last
    // point that differs from the first, while the repeat itself stays kept. A path of one
    // point repeated stops at index 0 instead of running off the front.
    int lastPoint = count - 1;
    while (lastPoint > 0 && points[0] == points[lastPoint]) --lastPoint;
    DouglasPeuckerReductionRecursive(points, 0, lastPoint, tolerance, pointIndexesToKeep);
    std::sort(pointIndexesToKeep.begin(), pointIndexesToKeep.end());
    Path reduced;
    reduced.reserve(pointIndexesToKeep.size());
    for (std::int32_t index : pointIndexesToKeep) reduced.push_back(points[static_cast<std::size_t>(index)]);
    return reduced;
}

void ColliderOptimizationHelper::DouglasPeuckerReductionRecursive(std::span<const Vec2> points, int firstPoint,
    int lastPoint, float tolerance, std::vector<std::int32_t>& pointIndexesToKeep) {
    assert(firstPoint >= 0 && lastPoint < static_cast<int>(points.size()));
    // The left part recurses; the right part continues in this loop.
    while (firstPoint < lastPoint) {
        double maxDistance = 0.0;
        int farthest = 0;
        // The chord's own first point is skipped. It lies on the chord in exact arithmetic,
        // but the single-precision area can leave it a hair off a short chord, and picking
        // it would split the span into itself forever.
        for (int index = firstPoint + 1; index < lastPoint; ++index) {
            const double distance = PerpendicularDistance(points[static_cast<std::size_t>(firstPoint)],
                points[static_cast<std::size_t>(lastPoint)], points[static_cast<std::size_t>(index)]);
            if (distance > maxDistance) {
                maxDistance = distance;
                farthest = index;
            }
        }
        if (farthest == 0 || maxDistance <= static_cast<double>(tolerance)) return;
        pointIndexesToKeep.push_back(farthest);
        DouglasPeuckerReductionRecursive(points, firstPoint, farthest, tolerance, pointIndexesToKeep);
        firstPoint = farthest;
    }
}

double ColliderOptimizationHelper::PerpendicularDistance(Vec2 point1, Vec2 point2, Vec2 point) {
    // Twice the triangle's area over its base, with the area summed in this order in
    // single precision so every build thins a stroke the same way.
    const float x1 = point1.x, y1 = point1.y, x2 = point2.x, y2 = point2.y, x = point.x, y = point.y;
    const float sum = (x1 * y2 + x2 * y) + y1 * x - y1 * x2 - y2 * x - x1 * y;
    const float area = std::fabs(0.5f * sum);
    const float squaredBase = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
    const double bottom = std::sqrt(static_cast<double>(squaredBase));
    return static_cast<double>(area) / bottom * 2.0;
}

}  // namespace inkloop
