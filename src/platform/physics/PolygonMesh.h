#pragma once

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
