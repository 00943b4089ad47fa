/*
 * Builds circles and convex polygons as blocking shapes and tests them against a circle. Box goes
 * through Polygon, so the tests know just two kinds, chosen by `kind`. Polygon works out the
 * winding once, and OverlapsCircle relies on it to accept corners in either order.
 */
#include "platform/nav/NavBlocker.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace inkloop::platform {

NavBlocker NavBlocker::Circle(Vec2 center, float radius) {
    assert(radius >= 0.0f);
    NavBlocker blocker;
    blocker.kind = Kind::Circle;
    blocker.center = center;
    blocker.radius = radius;
    return blocker;
}

// The points must form a convex outline, which is not checked here; the assert covers only their
// number, which must fit the fixed array.
NavBlocker NavBlocker::Polygon(std::span<const Vec2> points) {
    assert(points.size() >= 3 && points.size() <= MAX_POINTS);
    NavBlocker blocker;
    blocker.kind = Kind::Polygon;
    blocker.pointCount = static_cast<int>(points.size());
    float twiceArea = 0.0f;
    for (int i = 0; i < blocker.pointCount; ++i) {
        blocker.points[i] = points[i];
        // Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, so its
        // winding is +1. The modulo closes the outline from the last point to the first.
        twiceArea += Vec2::Cross(points[i], points[(i + 1) % blocker.pointCount]);
    }
    blocker.winding = twiceArea > 0.0f ? 1.0f : (twiceArea < 0.0f ? -1.0f : 0.0f);
    return blocker;
}

NavBlocker NavBlocker::Box(Vec2 center, Vec2 halfSize, float angleDegrees) {
    const float c = std::cos(angleDegrees * DEG_TO_RAD);
    const float s = std::sin(angleDegrees * DEG_TO_RAD);
    // The half extents along the box's own turned axes. At angle 0 with half size (2, 1) the
    // corners are (-2,-1), (2,-1), (2,1), (-2,1) around the centre, which is counter-clockwise.
    const Vec2 axisX{c * halfSize.x, s * halfSize.x};
    const Vec2 axisY{-s * halfSize.y, c * halfSize.y};
    const std::array<Vec2, 4> corners{center - axisX - axisY, center + axisX - axisY, center + axisX + axisY,
                                      center - axisX + axisY};
    return Polygon(corners);
}

NavBounds NavBlocker::Bounds() const {
    if (kind == Kind::Circle) {
        return {center.x - radius, center.x + radius, center.y - radius, center.y + radius};
    }
    // Starts from a real corner, since starting from zeros would pull the origin into the box.
    NavBounds bounds{points[0].x, points[0].x, points[0].y, points[0].y};
    for (int i = 1; i < pointCount; ++i) {
        bounds.minX = std::min(bounds.minX, points[i].x);
        bounds.maxX = std::max(bounds.maxX, points[i].x);
        bounds.minY = std::min(bounds.minY, points[i].y);
        bounds.maxY = std::max(bounds.maxY, points[i].y);
    }
    return bounds;
}

bool NavBlocker::OverlapsCircle(Vec2 circleCenter, float circleRadius) const {
    if (kind == Kind::Circle) {
        const float reach = radius + circleRadius;
        return (circleCenter - center).SqrMagnitude() < reach * reach;
    }
    // Convex: the centre is inside when it lies on the inner side of every edge;
    // otherwise the circle overlaps when some edge comes nearer than its radius.
    bool inside = winding != 0.0f;
    float nearestSq = std::numeric_limits<float>::infinity();
    for (int i = 0; i < pointCount; ++i) {
        const Vec2 a = points[i];
        const Vec2 edge = points[(i + 1) % pointCount] - a;
        const Vec2 toCenter = circleCenter - a;
        // Multiplying by the winding makes a negative product mean outside for both corner orders.
        if (Vec2::Cross(edge, toCenter) * winding < 0.0f) {
            inside = false;
        }
        const float edgeSq = edge.SqrMagnitude();
        // Clamping keeps the nearest point on the edge rather than on its endless line. Two equal
        // corners give an edge without length, which is measured as the point `a`.
        const float t = edgeSq > 0.0f ? std::clamp(Vec2::Dot(toCenter, edge) / edgeSq, 0.0f, 1.0f) : 0.0f;
        nearestSq = std::min(nearestSq, (toCenter - edge * t).SqrMagnitude());
    }
    return inside || nearestSq < circleRadius * circleRadius;
}

}  // namespace inkloop::platform
