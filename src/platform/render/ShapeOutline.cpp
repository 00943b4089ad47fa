/*
 * Computes the points of boxes, ellipses and rounded boxes, and how finely a curve must be cut to
 * look round. Outlines turn from positive x towards positive y, and the first point is not
 * repeated at the end.
 */
#include "platform/render/ShapeOutline.h"

#include <algorithm>
#include <cmath>

namespace inkloop::platform {

std::vector<Vec2> ShapeOutline::Box(Vec2 halfSize) {
    return {{-halfSize.x, -halfSize.y}, {halfSize.x, -halfSize.y}, {halfSize.x, halfSize.y}, {-halfSize.x, halfSize.y}};
}

std::vector<Vec2> ShapeOutline::Ellipse(Vec2 radii, int segments) {
    segments = std::max(segments, 3);
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({radii.x * std::cos(angle), radii.y * std::sin(angle)});
    }
    return points;
}

std::vector<Vec2> ShapeOutline::RoundedBox(Vec2 halfSize, float radius, int segmentsPerCorner) {
    // Half sizes must not be negative, or the clamp's limits would cross. A half size of 3 by 2
    // with radius 5 gets radius 2, which makes the short sides full half circles.
    radius = std::clamp(radius, 0.0f, std::min(halfSize.x, halfSize.y));
    if (radius <= 0.0f) {
        return Box(halfSize);
    }
    segmentsPerCorner = std::max(segmentsPerCorner, 1);
    const Vec2 inner{halfSize.x - radius, halfSize.y - radius};
    // Corner centres in positive winding order, each with its starting angle.
    const Vec2 centres[4] = {{inner.x, -inner.y}, {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}};
    const float starts[4] = {-0.5f * PI, 0.0f, 0.5f * PI, PI};
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(4 * (segmentsPerCorner + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        // Both ends of the arc are included, so the straight sides arise between one corner's last
        // point and the next one's first. Four segments per corner give 20 points.
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            const float angle = starts[corner] + 0.5f * PI * static_cast<float>(i) / static_cast<float>(segmentsPerCorner);
            points.push_back(centres[corner] + Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
    }
    return points;
}

int ShapeOutline::SegmentsFor(float radiusPixels) {
    // A chord of angle a strays r (1 - cos(a / 2)) from the arc; keep that under 0.25 px.
    const float r = std::max(radiusPixels, 1.0f);
    // Solves the formula above for the angle. For a radius of 100, acos(0.9975) is about 0.0707,
    // so the angle is 0.1414 and the count 44.4, rounded up to 45.
    const float angle = 2.0f * std::acos(std::max(1.0f - 0.25f / r, -1.0f));
    const int segments = static_cast<int>(std::ceil(2.0f * PI / std::max(angle, 1e-3f)));
    // A radius of 1 needs only 5 segments and is raised to 12; the upper limit bounds the vertex
    // count for very large curves.
    return std::clamp(segments, 12, 256);
}

}  // namespace inkloop::platform
