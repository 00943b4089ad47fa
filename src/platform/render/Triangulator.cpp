/*
 * Splits an outline into triangles by cutting one corner at a time from a ring of vertex indices.
 * The signed area tells the winding, and the ring is reversed if needed so that a positive cross
 * product means a convex corner in the steps that follow.
 */
#include "platform/render/Triangulator.h"

#include <algorithm>

namespace inkloop::platform {

namespace {
float Cross(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - a); }

// Inside or on the edge of triangle abc, wound positively.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}
}  // namespace

// The modulo closes the outline from last point to first; an empty outline skips the loop and
// gives 0.
float Triangulator::SignedArea2(std::span<const Vec2> outline) {
    float sum = 0.0f;
    for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
        sum += Vec2::Cross(outline[i], outline[(i + 1) % n]);
    }
    return sum;
}

std::vector<int> Triangulator::Triangulate(std::span<const Vec2> outline) {
    std::vector<int> triangles;
    const int n = static_cast<int>(outline.size());
    if (n < 3) {
        return triangles;
    }
    // Work on a positively wound ring of indices.
    std::vector<int> ring(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ring[static_cast<std::size_t>(i)] = i;
    }
    if (SignedArea2(outline) < 0.0f) {
        std::reverse(ring.begin(), ring.end());
    }
    // Each cut removes one corner and adds one triangle, so n points give n - 2: a square gives
    // two.
    triangles.reserve(static_cast<std::size_t>(3 * (n - 2)));
    auto at = [&](std::size_t k) { return outline[static_cast<std::size_t>(ring[k % ring.size()])]; };

    std::size_t cursor = 0;
    std::size_t misses = 0;
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        const std::size_t i0 = (cursor + m - 1) % m;
        const std::size_t i1 = cursor % m;
        const std::size_t i2 = (cursor + 1) % m;
        const Vec2 a = at(i0);
        const Vec2 b = at(i1);
        const Vec2 c = at(i2);
        // A corner that is reflex or lies on a straight line is no ear.
        bool ear = Cross(a, b, c) > 0.0f;
        for (std::size_t k = 0; ear && k < m; ++k) {
            if (k == i0 || k == i1 || k == i2) {
                continue;
            }
            const Vec2 p = at(k);
            // Points shared with the ear's corners (duplicates) do not block it.
            if (p == a || p == b || p == c) {
                continue;
            }
            ear = !InTriangle(p, a, b, c);
        }
        // A full round without an ear means a crossing or a sliver: cut anyway.
        if (ear || misses >= m) {
            triangles.insert(triangles.end(), {ring[i0], ring[i1], ring[i2]});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i1));
            // Steps back to the previous corner, whose angle the cut has just changed and which
            // may now be an ear.
            cursor = i1 == 0 ? 0 : i1 - 1;
            misses = 0;
        } else {
            cursor = i1 + 1;
            // Counts failures in a row; once they reach the ring's size every corner has been
            // tried, and the forced cut guarantees that the loop ends.
            ++misses;
        }
    }
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
    return triangles;
}

}  // namespace inkloop::platform
