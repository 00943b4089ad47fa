#include "platform/physics/PolygonEars.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace inkloop::platform {

using Point = PolygonMesh::Point;
using Rings = PolygonRings;

// --- The grid of nodes that can spoil an ear ----------------------------------

// Only reflex and straight corners can lie alone inside a candidate ear, and
// a corner never turns reflex as ears go, so the grid keeps those plus every
// node that shares its point with another.
void PolygonEars::BuildGrid(int start) {
    std::vector<int> ring;
    originX = originY = INT64_MAX;
    double length = 0.0;
    int p = start;
    do {
        ring.push_back(p);
        originX = std::min(originX, rings.P(p).x);
        originY = std::min(originY, rings.P(p).y);
        Point e = Rings::Minus(rings.P(rings.Next(p)), rings.P(p));
        length += double(std::max(std::llabs(e.x), std::llabs(e.y)));
        p = rings.Next(p);
    } while (p != start);
    int n = int(ring.size());
    // Cells a few edges long: an ear's test looks through the cells it
    // covers, and a band's best ears reach across it.
    cellSize = std::max<std::int64_t>(1, std::int64_t(6.0 * length / n));
    inverseCell = 1.0 / double(cellSize);
    bucketMask = std::bit_ceil(std::uint32_t(2 * n)) - 1;

    bucketStart.assign(bucketMask + 2, 0);
    for (int node : ring) {
        ++bucketStart[BucketOf(rings.P(node)) + 1];
    }
    for (std::size_t b = 1; b < bucketStart.size(); ++b) {
        bucketStart[b] += bucketStart[b - 1];
    }
    entries.resize(n);
    std::vector<int> fill(bucketStart.begin(), bucketStart.end() - 1);
    for (int node : ring) {
        entries[fill[BucketOf(rings.P(node))]++] = node;
    }
    KeepSpoilers();
}

void PolygonEars::KeepSpoilers() {
    std::vector<char> shared(rings.nodes.size(), 0);
    bucketEnd.assign(bucketMask + 1, 0);
    int kept = 0;
    for (std::uint32_t b = 0; b <= bucketMask; ++b) {
        int begin = bucketStart[b];
        int end = bucketStart[b + 1];
        for (int i = begin; i < end; ++i) {
            for (int j = i + 1; j < end; ++j) {
                if (rings.P(entries[i]) == rings.P(entries[j])) {
                    shared[entries[i]] = shared[entries[j]] = 1;
                }
            }
        }
        bucketStart[b] = kept;
        for (int i = begin; i < end; ++i) {
            int node = entries[i];
            Point at = rings.P(node);
            if (shared[node] || PolygonMesh::Cross(rings.P(rings.Prev(node)), at, rings.P(rings.Next(node))) <= 0) {
                entries[kept++] = node;
            }
        }
        bucketEnd[b] = kept;
    }
    bucketStart[bucketMask + 1] = kept;
    entries.resize(kept);
    slots.assign(rings.nodes.size(), -1);
    for (int e = 0; e < kept; ++e) {
        slots[entries[e]] = e;
    }
}

// Cut ears leave their buckets at once: a band is cut along its length, and
// the buckets it passes would otherwise fill with nodes long gone. Nodes that
// leave their ring otherwise are skipped when met.
void PolygonEars::LeaveGrid(int node) {
    if (node >= int(slots.size()) || slots[node] < 0) {
        return;
    }
    int slot = slots[node];
    int last = --bucketEnd[BucketOf(rings.P(node))];
    int moved = entries[last];
    entries[slot] = moved;
    slots[moved] = slot;
    entries[last] = node;
    slots[node] = -1;
}

// Multiplies rather than divides: a 64-bit division would cost more than the
// ear test around it. Ear tests and the grid round alike, so a node is always
// looked for in the cell it was filed under.
std::int64_t PolygonEars::CellX(std::int64_t x) const { return std::int64_t(double(x - originX) * inverseCell); }
std::int64_t PolygonEars::CellY(std::int64_t y) const { return std::int64_t(double(y - originY) * inverseCell); }

std::uint32_t PolygonEars::Bucket(std::int64_t cx, std::int64_t cy) const {
    auto h = std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy) * 0xC2B2AE3D27D4EB4Full;
    return std::uint32_t(h >> 32) & bucketMask;
}

std::uint32_t PolygonEars::BucketOf(Point p) const { return Bucket(CellX(p.x), CellY(p.y)); }

// --- Ears ----------------------------------------------------------------------

PolygonEars::Side::Side(Point p, Point q)
    : x0(double(p.x)), y0(double(p.y)), yLow(double(std::min(p.y, q.y))), yHigh(double(std::max(p.y, q.y))),
      slope(p.y == q.y ? 0.0 : double(q.x - p.x) / double(q.y - p.y)), x1(double(q.x)) {}

void PolygonEars::Side::Widen(double from, double to, double& left, double& right) const {
    if (yHigh < from || yLow > to) {
        return;
    }
    double xa = yLow == yHigh ? x0 : x0 + (std::clamp(from, yLow, yHigh) - y0) * slope;
    double xb = yLow == yHigh ? x1 : x0 + (std::clamp(to, yLow, yHigh) - y0) * slope;
    left = std::min({left, xa, xb});
    right = std::max({right, xa, xb});
}

bool PolygonEars::IsEar(int b) const {
    int a = rings.Prev(b);
    int c = rings.Next(b);
    Point pa = rings.P(a);
    Point pb = rings.P(b);
    Point pc = rings.P(c);
    if (PolygonMesh::Cross(pa, pb, pc) <= 0) {
        return false;
    }
    // The diagonal must leave both ends on their inside.
    if (Rings::InsideAngle(Rings::Minus(pb, pa), Rings::Minus(pc, pa), Rings::Minus(rings.P(rings.Prev(a)), pa)) ||
        Rings::InsideAngle(Rings::Minus(pa, pc), Rings::Minus(pb, pc), Rings::Minus(rings.P(rings.Next(c)), pc))) {
        return false;
    }
    Point lo{std::min({pa.x, pb.x, pc.x}), std::min({pa.y, pb.y, pc.y})};
    Point hi{std::max({pa.x, pb.x, pc.x}), std::max({pa.y, pb.y, pc.y})};
    std::int64_t x0 = CellX(lo.x);
    std::int64_t x1 = CellX(hi.x);
    std::int64_t y0 = CellY(lo.y);
    std::int64_t y1 = CellY(hi.y);
    std::int64_t cells = (x1 - x0 + 1) * (y1 - y0 + 1);
    if (cells > std::int64_t(entries.size())) {
        return std::none_of(entries.begin(), entries.end(), [&](int r) { return Spoils(r, a, b, c); });
    }
    if (cells <= SMALL_EAR_CELLS) {
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            for (std::int64_t cx = x0; cx <= x1; ++cx) {
                if (SpoiledIn(cx, cy, a, b, c)) {
                    return false;
                }
            }
        }
        return true;
    }
    // Row by row, only the cells the triangle reaches into: a band's ears
    // lie across it, thin and slanted, and cover a small part of their
    // bounding box.
    std::array<Side, 3> sides{Side(pa, pb), Side(pb, pc), Side(pc, pa)};
    for (std::int64_t cy = y0; cy <= y1; ++cy) {
        double rowLo = std::max(double(lo.y), double(originY) + double(cy) * double(cellSize)) - 1.0;
        double rowHi = std::min(double(hi.y), double(originY) + double(cy + 1) * double(cellSize)) + 1.0;
        double left = double(hi.x);
        double right = double(lo.x);
        for (const Side& side : sides) {
            side.Widen(rowLo, rowHi, left, right);
        }
        std::int64_t rowX0 = std::max(x0, CellX(std::max(lo.x, std::int64_t(left) - 1)));
        std::int64_t rowX1 = std::min(x1, CellX(std::min(hi.x, std::int64_t(right) + 1)));
        for (std::int64_t cx = rowX0; cx <= rowX1; ++cx) {
            if (SpoiledIn(cx, cy, a, b, c)) {
                return false;
            }
        }
    }
    return true;
}

bool PolygonEars::SpoiledIn(std::int64_t cx, std::int64_t cy, int a, int b, int c) const {
    std::uint32_t bucket = Bucket(cx, cy);
    for (int i = bucketStart[bucket]; i < bucketEnd[bucket]; ++i) {
        if (Spoils(entries[i], a, b, c)) {
            return true;
        }
    }
    return false;
}

bool PolygonEars::Spoils(int r, int a, int b, int c) const {
    const Rings::Node& n = rings.nodes[r];
    if (n.removed || r == a || r == b || r == c) {
        return false;
    }
    Point p = n.p;
    Point pa = rings.P(a);
    Point pb = rings.P(b);
    Point pc = rings.P(c);
    if (p.x < std::min({pa.x, pb.x, pc.x}) || p.x > std::max({pa.x, pb.x, pc.x}) ||
        p.y < std::min({pa.y, pb.y, pc.y}) || p.y > std::max({pa.y, pb.y, pc.y})) {
        return false;
    }
    if (p == pa) {
        return CornerTaken(r, pa, pb, pc);
    }
    if (p == pb) {
        return CornerTaken(r, pb, pc, pa);
    }
    if (p == pc) {
        return CornerTaken(r, pc, pa, pb);
    }
    if (PolygonMesh::Cross(rings.P(n.prev), p, rings.P(n.next)) > 0) {
        return false;
    }
    return PolygonMesh::Cross(pa, pb, p) >= 0 && PolygonMesh::Cross(pb, pc, p) >= 0 &&
           PolygonMesh::Cross(pc, pa, p) >= 0;
}

// Node r sits on the ear's corner `at` (whose sides run to `first` and then
// `second`, counter-clockwise). The ear is spoiled when an edge of r runs
// into that corner or r's own inside overlaps it.
bool PolygonEars::CornerTaken(int r, Point at, Point first, Point second) const {
    Point u = Rings::Minus(first, at);
    Point v = Rings::Minus(second, at);
    Point toNext = Rings::Minus(rings.P(rings.Next(r)), at);
    Point toPrev = Rings::Minus(rings.P(rings.Prev(r)), at);
    return Rings::InsideAngle(u, v, toNext) || Rings::InsideAngle(u, v, toPrev) ||
           Rings::SectorContains(toNext, toPrev, Point{u.x + v.x, u.y + v.y});
}

// Twice the ear's area over its longest side squared: small for slivers.
double PolygonEars::Shape(int b) const {
    Point pa = rings.P(rings.Prev(b));
    Point pb = rings.P(b);
    Point pc = rings.P(rings.Next(b));
    auto sqr = [](Point u, Point v) {
        double dx = double(u.x - v.x);
        double dy = double(u.y - v.y);
        return dx * dx + dy * dy;
    };
    double longest = std::max({sqr(pa, pb), sqr(pb, pc), sqr(pc, pa)});
    return double(PolygonMesh::Cross(pa, pb, pc)) / longest;
}

// Tests the corner afresh and, if it is an ear, offers it by its shape. The
// version tells an offer made before the corner's neighbours changed.
void PolygonEars::Offer(int node) {
    if (node >= int(versions.size())) {
        versions.resize(rings.nodes.size(), 0);
    }
    int version = ++versions[node];
    if (IsEar(node)) {
        ears.push_back({Shape(node), node, version});
        std::push_heap(ears.begin(), ears.end());
    }
}

void PolygonEars::OfferRing(int start) {
    int p = start;
    do {
        Offer(p);
        p = rings.Next(p);
    } while (p != start);
}

void PolygonEars::Cut(int node) {
    int a = rings.Prev(node);
    int c = rings.Next(node);
    rings.Emit(a, node, c);
    LeaveGrid(node);
    rings.Unlink(node);
}

// An ear's cut changes only the ear tests of its two neighbours, which are
// offered again; when no ear is on offer a full pass catches anything missed,
// then a pass after filtering, then the stuck ring is split.
bool PolygonEars::Clip(int start) {
    ears.clear();
    BuildGrid(start);
    OfferRing(start);
    int alive = rings.CountRing(start);
    int live = start;
    int stuck = 0;
    while (alive > 3) {
        if (ears.empty()) {
            if (!Unstick(live, alive, stuck)) {
                return clean;
            }
            continue;
        }
        std::pop_heap(ears.begin(), ears.end());
        Ear ear = ears.back();
        ears.pop_back();
        int b = ear.node;
        if (rings.nodes[b].removed || versions[b] != ear.version || !IsEar(b)) {
            continue;
        }
        int a = rings.Prev(b);
        int c = rings.Next(b);
        Cut(b);
        --alive;
        live = a;
        stuck = 0;
        Offer(a);
        Offer(c);
    }
    int a = rings.Prev(live);
    int c = rings.Next(live);
    if (alive == 3 && PolygonMesh::Cross(rings.P(a), rings.P(live), rings.P(c)) > 0) {
        rings.Emit(a, live, c);
    }
    rings.nodes[a].removed = rings.nodes[live].removed = rings.nodes[c].removed = true;
    return clean;
}

// Returns false when the ring is done with, or handed on in two halves.
bool PolygonEars::Unstick(int& live, int& alive, int& stuck) {
    ++stuck;
    if (stuck == 1) {
        OfferRing(live);
        return true;
    }
    if (stuck == 2) {
        live = rings.Filter(live);
        if (live < 0) {
            return false;
        }
        alive = rings.CountRing(live);
        BuildGrid(live);
        OfferRing(live);
        return true;
    }
    // Stuck: the rest is not simple. Only the union's rounding of crossing
    // points leaves that behind, a few grid units across. A diagonal that
    // cuts the ring cleanly in two leaves the fault in one half, ever
    // smaller; there the smallest convex corner is cut untested, so any
    // overlap stays as small.
    if (SplitAcross(live)) {
        return false;
    }
    int smallest = -1;
    std::int64_t smallestArea = INT64_MAX;
    int p = live;
    do {
        std::int64_t area = PolygonMesh::Cross(rings.P(rings.Prev(p)), rings.P(p), rings.P(rings.Next(p)));
        if (area > 0 && area < smallestArea) {
            smallest = p;
            smallestArea = area;
        }
        p = rings.Next(p);
    } while (p != live);
    if (smallest < 0) {
        return false;  // nothing convex is left: the rest has no area
    }
    int a = rings.Prev(smallest);
    int c = rings.Next(smallest);
    Cut(smallest);
    --alive;
    live = a;
    clean = false;
    stuck = 0;
    Offer(a);
    Offer(c);
    return true;
}

// Finds a diagonal between two corners that lies inside the ring and meets
// none of its edges, cuts the ring along it and clips both halves. Costs up
// to the cube of the ring's size, on stuck rings only.
bool PolygonEars::SplitAcross(int start) {
    int a = start;
    do {
        for (int b = rings.Next(rings.Next(a)); b != rings.Prev(a); b = rings.Next(b)) {
            if (IsDiagonal(a, b)) {
                int b2 = rings.Splice(a, b);
                int first = rings.Filter(a);
                int second = rings.Filter(b2);
                if (first >= 0) {
                    Clip(first);
                }
                if (second >= 0) {
                    Clip(second);
                }
                return true;
            }
        }
        a = rings.Next(a);
    } while (a != start);
    return false;
}

bool PolygonEars::IsDiagonal(int a, int b) const {
    Point pa = rings.P(a);
    Point pb = rings.P(b);
    if (pa == pb || !rings.Sees(a, Rings::Minus(pb, pa)) || !rings.Sees(b, Rings::Minus(pa, pb))) {
        return false;
    }
    int p = a;
    do {
        int q = rings.Next(p);
        Point s = rings.P(p);
        Point t = rings.P(q);
        bool touchesEnd = s == pa || s == pb || t == pa || t == pb;
        if (touchesEnd ? PolygonMesh::CrossesProperly(pa, pb, s, t) : PolygonMesh::SegmentsMeet(pa, pb, s, t)) {
            return false;
        }
        p = q;
    } while (p != a);
    return rings.WindingAroundMidpoint(a, pa, pb) != 0;
}

}  // namespace inkloop::platform
