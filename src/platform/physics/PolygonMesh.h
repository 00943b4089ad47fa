#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace inkloop::platform {

// Triangles over points of the decomposer's integer grid (GRID_SCALE units a
// metre). On the grid every orientation test is exact: coordinates stay within
// MAX_COORDINATE, so a cross product of two differences fits in 64 bits.
struct PolygonMesh {
    static constexpr double GRID_SCALE = 1e4;
    static constexpr std::int64_t MAX_COORDINATE = 1'000'000'000;  // 100 km

    struct Point {
        std::int64_t x = 0;
        std::int64_t y = 0;
        constexpr bool operator==(const Point&) const = default;
    };

    // Twice the signed area of o, a, b: positive when they turn counter-clockwise.
    static constexpr std::int64_t Cross(Point o, Point a, Point b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }

    static constexpr int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

    // Segments ab and cd cross at a point inside both.
    static constexpr bool CrossesProperly(Point a, Point b, Point c, Point d) {
        return Sign(Cross(a, b, c)) * Sign(Cross(a, b, d)) < 0 && Sign(Cross(c, d, a)) * Sign(Cross(c, d, b)) < 0;
    }

    // Closed segments ab and cd share at least one point.
    static constexpr bool SegmentsMeet(Point a, Point b, Point c, Point d) {
        if (CrossesProperly(a, b, c, d)) {
            return true;
        }
        auto onSegment = [](Point s, Point t, Point p) {
            return Cross(s, t, p) == 0 && std::min(s.x, t.x) <= p.x && p.x <= std::max(s.x, t.x) &&
                   std::min(s.y, t.y) <= p.y && p.y <= std::max(s.y, t.y);
        };
        return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
    }

    // Twice the signed area of a ring; 128 bits, as a sum of many cross
    // products can leave the 64-bit range.
    static __int128 TwiceArea(const std::vector<Point>& ring) {
        __int128 sum = 0;
        if (ring.empty()) {
            return sum;
        }
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            sum += __int128(ring[j].x) * ring[i].y - __int128(ring[j].y) * ring[i].x;
        }
        return sum;
    }

    std::vector<Point> points;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise indices into points
};

}  // namespace inkloop::platform
