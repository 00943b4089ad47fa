#include "world/Helper.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace inkloop {

using platform::Vec2;
using platform::Vec3;

namespace {

// Bounds widen from these start values, never from the first point, so a polygon lying
// wholly beyond 10000 keeps the start value on that side.
constexpr float BOUNDS_START = 10000.0f;
constexpr float NO_DISTANCE = 10000.0f;
// Scales the edge normal into a probe long enough to reach any edge of a drawn loop.
constexpr float PROBE_LENGTH = 10000.0f;
constexpr int GRID_STEPS = 5;  // 6 x 6 grid points
constexpr float MOBILE_MAX_DIAGONAL_INCHES = 7.0f;
// Single-precision cosine of a quarter turn: the rotation keeps this tiny x term.
constexpr float QUARTER_TURN_COS = -4.371139e-8f;

Helper::Bounds GatherBounds(std::span<const Vec2> points) {
    Helper::Bounds bounds{BOUNDS_START, -BOUNDS_START, BOUNDS_START, -BOUNDS_START};
    for (Vec2 point : points) {
        if (point.x < bounds[0]) bounds[0] = point.x;
        if (point.x > bounds[1]) bounds[1] = point.x;
        if (point.y < bounds[2]) bounds[2] = point.y;
        if (point.y > bounds[3]) bounds[3] = point.y;
    }
    return bounds;
}

// Distance from pt to the line through the edge P -> P + edge, given g = |pt - P|^2.
float DistanceToEdgeLine(Vec2 pt, Vec2 p, Vec2 edge, float g) {
    if (static_cast<double>(g) < 0.00001) return 0.0f;
    float toPoint = std::sqrt(g);
    float cosine = Vec2::Dot(edge, pt - p) / (toPoint * edge.Magnitude());
    cosine = std::clamp(cosine, -1.0f, 1.0f);
    return toPoint * std::sin(std::acos(cosine));
}

}  // namespace

bool Helper::IsPointInPolygon(std::span<const Vec2> overlaps, Vec2 p) {
    const std::size_t n = overlaps.size();
    if (n < 1) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = overlaps[i];
        const Vec2 b = overlaps[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            float crossX = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < crossX) inside = !inside;
        }
    }
    return inside;
}

std::vector<float> Helper::FindCircleOkPosition(std::span<const Vec2> polygon, float minRadius, int filterLayer,
    const OverlapTest& overlapTest) {
    return GeometryFindLimitPia(polygon, GatherBounds(polygon), minRadius, filterLayer, overlapTest);
}

std::vector<float> Helper::GeometryFindLimitPia(std::span<const Vec2> polygon, const Bounds& bounds, float minRadius,
    int filterLayer, const OverlapTest& overlapTest) {
    assert(overlapTest);
    const float stepX = (bounds[1] - bounds[0]) / GRID_STEPS;
    const float stepY = (bounds[3] - bounds[2]) / GRID_STEPS;
    float best = 0.0f;
    std::vector<float> result;
    for (int i = 0; i <= GRID_STEPS; ++i) {
        const float x = stepX * static_cast<float>(i) + bounds[0];
        for (int j = 0; j <= GRID_STEPS; ++j) {
            const float y = stepY * static_cast<float>(j) + bounds[2];
            const Vec2 point{x, y};
            if (!IsPointInPolygon(polygon, point)) continue;
            const float d = MinDistancePointAPolygon(polygon, point);
            // >= lets a later grid point with an equal distance take over.
            if (d >= best && d >= minRadius && !overlapTest(point, minRadius, filterLayer)) {
                result.assign({x, y});
                best = d;
            }
        }
    }
    return result;
}

float Helper::MinDistancePointAPolygon(std::span<const Vec2> polyline, Vec2 pt) {
    float result = NO_DISTANCE;
    const std::size_t n = polyline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = polyline[i];
        const Vec2 q = polyline[(i + 1) % n];
        const Vec2 edge = q - p;
        const Vec2 probeEnd = pt + Vec2{-edge.y, edge.x} * PROBE_LENGTH;
        float h;
        if (IsLineIntersection(p, q, pt, probeEnd)) {
            h = DistanceToEdgeLine(pt, p, edge, (pt - p).SqrMagnitude());
        } else {
            const float toP = Vec2::Distance(pt, p);
            const float toQ = Vec2::Distance(pt, q);
            h = toQ < toP ? toQ : toP;
        }
        result = std::min(result, h);
    }
    return result;
}

bool Helper::IsLineIntersection(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    const Vec2 a = p1 - p0;
    const Vec2 b = p3 - p2;
    const Vec2 c = p0 - p2;
    const float denom = a.x * b.y - a.y * b.x;
    if (denom == 0.0f) return false;
    // s / denom is the position along p2-p3, t / denom along p0-p1.
    const float s = a.x * c.y - a.y * c.x;
    const float t = c.y * b.x - c.x * b.y;
    const bool denomPositive = denom > 0.0f;
    if ((s < 0.0f) == denomPositive) return false;
    if ((t < 0.0f) == denomPositive) return false;
    return std::fabs(s) <= std::fabs(denom) && std::fabs(t) <= std::fabs(denom);
}

bool Helper::IsClickUI(const UiRaycast& raycastAll, Vec2 pointerScreenPosition) {
    if (!raycastAll) return false;
    return raycastAll(pointerScreenPosition);
}

bool Helper::IsMobile(float dpi, int screenWidth, int screenHeight) {
    // Whole-number sum of squares, wide enough that no screen size overflows it.
    const std::int64_t w = screenWidth;
    const std::int64_t h = screenHeight;
    const float diagonal = std::sqrt(static_cast<float>(w * w + h * h)) / dpi;
    return diagonal < MOBILE_MAX_DIAGONAL_INCHES;
}

Vec3 Helper::GetVerticalDir(Vec3 dir) {
    const Vec2 turned{dir.x * QUARTER_TURN_COS - dir.y, dir.x + dir.y * QUARTER_TURN_COS};
    return Vec3{turned.Normalized()};
}

}  // namespace inkloop
