#include "platform/physics/PolygonBridges.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;
using Rings = PolygonRings;

int RightmostNode(const Rings& rings, int start) {
    int best = start;
    for (int p = rings.Next(start); p != start; p = rings.Next(p)) {
        Point a = rings.P(p);
        Point b = rings.P(best);
        if (a.x > b.x || (a.x == b.x && a.y < b.y)) {
            best = p;
        }
    }
    return best;
}

// A bridge from hole node h to outer node o meets no edge of either ring and
// leaves both nodes on their inside.
bool BridgeClear(const Rings& rings, int h, int o, int outerStart) {
    Point ph = rings.P(h);
    Point po = rings.P(o);
    if (ph == po) {
        return rings.Sees(o, Point{1, 0}) || rings.Sees(h, Point{-1, 0});
    }
    if (!rings.Sees(o, Rings::Minus(ph, po)) || !rings.Sees(h, Rings::Minus(po, ph))) {
        return false;
    }
    Point lo{std::min(ph.x, po.x), std::min(ph.y, po.y)};
    Point hi{std::max(ph.x, po.x), std::max(ph.y, po.y)};
    auto clearOf = [&](int start) {
        int p = start;
        do {
            int q = rings.Next(p);
            Point a = rings.P(p);
            Point b = rings.P(q);
            bool apart = std::max(a.x, b.x) < lo.x || std::min(a.x, b.x) > hi.x || std::max(a.y, b.y) < lo.y ||
                         std::min(a.y, b.y) > hi.y;
            bool touchesEnd = a == ph || a == po || b == ph || b == po;
            bool meets = touchesEnd ? PolygonMesh::CrossesProperly(ph, po, a, b)
                                    : PolygonMesh::SegmentsMeet(ph, po, a, b);
            if (!apart && meets) {
                return false;
            }
            p = q;
        } while (p != start);
        return true;
    };
    return clearOf(outerStart) && clearOf(h);
}

// The closed triangle of m, the ray's hit on edge ab, and c, an end of ab.
bool InBridgeTriangle(Point m, Point c, Point a, Point b, Point r) {
    if (PolygonMesh::Cross(a, b, r) < 0) {
        return false;
    }
    if (c.y > m.y) {
        return r.y >= m.y && PolygonMesh::Cross(m, c, r) <= 0;
    }
    return r.y <= m.y && PolygonMesh::Cross(m, c, r) >= 0;
}

// Of the nodes in the triangle between m, the ray's hit on edge ab and the
// candidate end of ab, the one at the smallest angle to the ray.
int NearestVisible(const Rings& rings, Point m, Point edgeA, Point edgeB, int candidate, int start) {
    Point c = rings.P(candidate);
    int best = candidate;
    __int128 bestRise = std::llabs(c.y - m.y);
    __int128 bestRun = c.x - m.x;
    int p = start;
    do {
        Point r = rings.P(p);
        if (p == candidate) {
            // already the default
        } else if (r == m) {
            if (rings.Sees(p, Point{1, 0})) {
                return p;  // the hole touches the outer ring at m
            }
        } else if (InBridgeTriangle(m, c, edgeA, edgeB, r) && r.x > m.x && rings.Sees(p, Rings::Minus(m, r))) {
            __int128 rise = std::llabs(r.y - m.y);
            __int128 run = r.x - m.x;
            if (rise * bestRun < bestRise * run || (rise * bestRun == bestRise * run && run < bestRun)) {
                best = p;
                bestRise = rise;
                bestRun = run;
            }
        }
        p = rings.Next(p);
    } while (p != start);
    return rings.NodeFacing(best, m, start);
}

// Casts a ray from the hole's rightmost point m towards +x, takes the nearest
// edge it meets, and returns the outer node the bridge goes to: the edge's
// right end, unless a node inside the triangle between m, the hit and that
// end lies at a smaller angle to the ray (Eberly). Returns -1 when that
// bridge would cross the rings after all.
int FindBridge(const Rings& rings, int hole, int start) {
    Point m = rings.P(hole);
    int hit = -1;
    __int128 hitNum = 0;
    __int128 hitDen = 1;
    int p = start;
    do {
        Point a = rings.P(p);
        Point b = rings.P(rings.Next(p));
        // The ray leaves the inside through an edge running upwards.
        if (a.y <= m.y && m.y <= b.y && a.y < b.y) {
            __int128 den = b.y - a.y;
            __int128 num = __int128(a.x) * den + __int128(m.y - a.y) * (b.x - a.x);
            if (num >= __int128(m.x) * den && (hit < 0 || num * hitDen < hitNum * den)) {
                hit = p;
                hitNum = num;
                hitDen = den;
            }
        }
        p = rings.Next(p);
    } while (p != start);
    if (hit < 0) {
        return -1;
    }
    int hitNext = rings.Next(hit);
    Point a = rings.P(hit);
    Point b = rings.P(hitNext);
    if (a.y == m.y && hitNum == __int128(a.x) * hitDen) {
        return rings.NodeFacing(hit, m, start);
    }
    if (b.y == m.y && hitNum == __int128(b.x) * hitDen) {
        return rings.NodeFacing(hitNext, m, start);
    }
    int candidate = b.x >= a.x ? hitNext : hit;
    if (hitNum == __int128(m.x) * hitDen) {
        return candidate;  // the hole touches the edge: bridge along it
    }
    int visible = NearestVisible(rings, m, a, b, candidate, start);
    return BridgeClear(rings, hole, visible, start) ? visible : -1;
}

// Tries hole nodes against the outer nodes nearest them. Returns (hole node,
// outer node), or (-1, -1) after a bounded search.
std::pair<int, int> SearchBridge(const Rings& rings, int hole, int outerStart) {
    constexpr int HOLE_NODES = 64;
    constexpr std::size_t NEAREST = 32;
    std::vector<int> outer;
    int p = outerStart;
    do {
        outer.push_back(p);
        p = rings.Next(p);
    } while (p != outerStart);
    std::size_t tried = std::min(NEAREST, outer.size());
    int h = hole;
    for (int k = 0; k < HOLE_NODES; ++k) {
        Point ph = rings.P(h);
        auto distance = [&](int o) {
            double dx = double(rings.P(o).x - ph.x);
            double dy = double(rings.P(o).y - ph.y);
            return dx * dx + dy * dy;
        };
        std::partial_sort(outer.begin(), outer.begin() + tried, outer.end(),
                          [&](int a, int b) { return distance(a) < distance(b); });
        for (std::size_t i = 0; i < tried; ++i) {
            if (BridgeClear(rings, h, outer[i], outerStart)) {
                return {h, outer[i]};
            }
        }
        h = rings.Next(h);
        if (h == hole) {
            break;
        }
    }
    return {-1, -1};
}

}  // namespace

int PolygonBridges::Join(PolygonRings& rings, int outer, const std::vector<int>& holes, bool& clean) {
    std::vector<int> rightmost;
    for (int hole : holes) {
        int node = rings.Filter(hole);
        if (node >= 0) {
            rightmost.push_back(RightmostNode(rings, node));
        }
    }
    std::sort(rightmost.begin(), rightmost.end(), [&](int a, int b) {
        return rings.P(a).x > rings.P(b).x || (rings.P(a).x == rings.P(b).x && rings.P(a).y < rings.P(b).y);
    });
    int start = outer;
    for (int hole : rightmost) {
        int target = FindBridge(rings, hole, start);
        if (target < 0) {
            // The union's rounding can push a hole's corner a grid unit out
            // through its outer ring, and the ray from there meets the ring
            // somewhere else entirely.
            std::tie(hole, target) = SearchBridge(rings, hole, start);
        }
        if (target < 0) {
            clean = false;  // a hole outside its outer ring: left out
            continue;
        }
        start = rings.FilterAround(rings.Splice(target, hole));
        if (start < 0) {
            return -1;
        }
    }
    return start;
}

}  // namespace inkloop::platform
