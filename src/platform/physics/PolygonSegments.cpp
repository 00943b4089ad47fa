#include "platform/physics/PolygonSegments.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;
using Segment = PolygonSegments::Segment;

// Sets up to this size are tested pair by pair.
constexpr int BRUTE_FORCE_SIZE = 48;
// A segment spanning more columns and rows of cells than this is tested
// against every other segment instead of being hashed.
constexpr std::int64_t MAX_CELLS_PER_SEGMENT = 64;
constexpr int MAX_LONG_SEGMENTS = 16;
constexpr int MAX_BUCKET_SIZE = 48;
// Cells two average segments long: fewer cells a segment, a few more pairs
// a cell, which measured faster.
constexpr double CELL_SCALE = 2.0;

// Two segments from a shared end p, to q and to r, overlap beyond p.
bool OverlapBeyond(Point p, Point q, Point r) {
    return PolygonMesh::Cross(p, q, r) == 0 && (q.x - p.x) * (r.x - p.x) + (q.y - p.y) * (r.y - p.y) > 0;
}

bool Meet(const Segment& s, const Segment& t) {
    if (s.idA == t.idA || s.idA == t.idB || s.idB == t.idA || s.idB == t.idB) {
        bool bothEnds = (s.idA == t.idA && s.idB == t.idB) || (s.idA == t.idB && s.idB == t.idA);
        if (bothEnds) {
            return true;  // the same segment twice
        }
        if (s.idA == t.idA) {
            return OverlapBeyond(s.a, s.b, t.b);
        }
        if (s.idA == t.idB) {
            return OverlapBeyond(s.a, s.b, t.a);
        }
        if (s.idB == t.idA) {
            return OverlapBeyond(s.b, s.a, t.b);
        }
        return OverlapBeyond(s.b, s.a, t.a);
    }
    if (std::max(s.a.x, s.b.x) < std::min(t.a.x, t.b.x) || std::max(t.a.x, t.b.x) < std::min(s.a.x, s.b.x) ||
        std::max(s.a.y, s.b.y) < std::min(t.a.y, t.b.y) || std::max(t.a.y, t.b.y) < std::min(s.a.y, s.b.y)) {
        return false;
    }
    return PolygonMesh::SegmentsMeet(s.a, s.b, t.a, t.b);
}

class SegmentGrid {
public:
    SegmentGrid(const std::vector<Segment>& segments, const std::function<bool(int, int)>& meet)
        : segments(segments), n(int(segments.size())), meet(meet) {}

    bool Run() {
        if (n <= BRUTE_FORCE_SIZE) {
            for (int i = 0; i < n && !stopped; ++i) {
                for (int j = i + 1; j < n && Test(i, j); ++j) {
                }
            }
            return true;
        }
        ChooseCells();
        return HashSegments() && TestLongSegments() && (stopped || TestBuckets());
    }

private:
    // Returns false once the caller has heard enough.
    bool Test(int i, int j) {
        if (!stopped && Meet(segments[i], segments[j]) && !meet(i, j)) {
            stopped = true;
        }
        return !stopped;
    }

    // Cells a couple of average segments long hold a handful each.
    void ChooseCells() {
        originX = originY = INT64_MAX;
        double length = 0.0;
        for (const Segment& s : segments) {
            originX = std::min({originX, s.a.x, s.b.x});
            originY = std::min({originY, s.a.y, s.b.y});
            length += double(std::max(std::llabs(s.b.x - s.a.x), std::llabs(s.b.y - s.a.y)));
        }
        cellSize = std::max<std::int64_t>(1, std::int64_t(CELL_SCALE * length / n));
        inverseCell = 1.0 / double(cellSize);
        bucketMask = std::bit_ceil(std::uint32_t(2 * n)) - 1;
    }

    // A multiply instead of a 64-bit division, which would cost more than
    // the rest of a segment's hashing. Rounding can move a point on a cell
    // border into the cell before, which the margins below allow for.
    std::int64_t CellX(std::int64_t x) const { return std::int64_t(double(x - originX) * inverseCell); }
    std::int64_t CellY(std::int64_t y) const { return std::int64_t(double(y - originY) * inverseCell); }

    std::uint32_t Bucket(std::int64_t cx, std::int64_t cy) const {
        auto h = std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy) * 0xC2B2AE3D27D4EB4Full;
        return std::uint32_t(h >> 32) & bucketMask;
    }

    // Visits the cells a segment passes through, column by column: in each
    // column the rows between the segment's heights at the column's sides,
    // the column widened by a grid unit each way so that a point on or near
    // a cell border is in both cells.
    // Returns false, visiting nothing, for a segment over too many cells.
    template <typename Visit>
    bool ForEachCell(const Segment& s, Visit visit) const {
        Point a = s.a.x <= s.b.x ? s.a : s.b;
        Point b = s.a.x <= s.b.x ? s.b : s.a;
        std::int64_t yMin = std::min(a.y, b.y);
        std::int64_t yMax = std::max(a.y, b.y);
        std::int64_t cx0 = CellX(a.x);
        std::int64_t cx1 = CellX(b.x);
        if ((cx1 - cx0 + 1) + (CellY(yMax) - CellY(yMin) + 1) > MAX_CELLS_PER_SEGMENT) {
            return false;
        }
        if (cx0 == cx1) {
            for (std::int64_t cy = CellY(yMin); cy <= CellY(yMax); ++cy) {
                visit(Bucket(cx0, cy));
            }
            return true;
        }
        double slope = double(b.y - a.y) / double(b.x - a.x);
        for (std::int64_t cx = cx0; cx <= cx1; ++cx) {
            std::int64_t x0 = std::max(a.x, originX + cx * cellSize - 1);
            std::int64_t x1 = std::min(b.x, originX + (cx + 1) * cellSize + 1);
            double y0 = double(a.y) + slope * double(x0 - a.x);
            double y1 = double(a.y) + slope * double(x1 - a.x);
            // Truncation, two units wide of floor and ceiling (which would
            // each be a library call here).
            std::int64_t lo = std::max(yMin, std::int64_t(std::min(y0, y1)) - 2);
            std::int64_t hi = std::min(yMax, std::int64_t(std::max(y0, y1)) + 2);
            for (std::int64_t cy = CellY(lo); cy <= CellY(hi); ++cy) {
                visit(Bucket(cx, cy));
            }
        }
        return true;
    }

    // Lists each segment's cells once, then sorts (bucket, segment) entries
    // into one flat array by counting.
    bool HashSegments() {
        cellStart.assign(n + 1, 0);
        cells.reserve(4 * std::size_t(n));
        for (int i = 0; i < n; ++i) {
            if (!ForEachCell(segments[i], [&](std::uint32_t bucket) { cells.push_back(bucket); })) {
                longSegments.push_back(i);
                if (int(longSegments.size()) > MAX_LONG_SEGMENTS) {
                    return false;
                }
            }
            cellStart[i + 1] = int(cells.size());
        }
        // bucketStart[b + 1] counts, then serves as bucket b's fill cursor
        // and so ends as its end.
        bucketStart.assign(bucketMask + 3, 0);
        for (std::uint32_t bucket : cells) {
            ++bucketStart[bucket + 2];
        }
        for (std::size_t b = 2; b < bucketStart.size(); ++b) {
            bucketStart[b] += bucketStart[b - 1];
        }
        entries.resize(cells.size());
        entryOf.resize(cells.size());
        for (int i = 0; i < n; ++i) {
            for (int c = cellStart[i]; c < cellStart[i + 1]; ++c) {
                int e = bucketStart[cells[c] + 1]++;
                entryOf[c] = e;
                entries[e] = i;
            }
        }
        bucketStart.pop_back();
        return true;
    }

    bool TestLongSegments() {
        std::vector<char> tested(n, 0);  // long segments already tested against all
        for (int i : longSegments) {
            for (int j = 0; j < n; ++j) {
                if (j != i && !tested[j] && !Test(std::min(i, j), std::max(i, j))) {
                    return true;
                }
            }
            tested[i] = 1;
        }
        return true;
    }

    // Each segment meets the later segments listed in its cells, each once
    // (two long neighbours share many cells); a bucket lists its segments in
    // order, so the later ones follow the segment's own entry. Hash
    // collisions only add pairs to test.
    bool TestBuckets() {
        for (std::size_t b = 0; b + 1 < bucketStart.size(); ++b) {
            if (bucketStart[b + 1] - bucketStart[b] > MAX_BUCKET_SIZE) {
                return false;
            }
        }
        std::vector<int> testedWith(n, -1);
        for (int i = 0; i < n; ++i) {
            for (int c = cellStart[i]; c < cellStart[i + 1]; ++c) {
                int end = bucketStart[cells[c] + 1];
                for (int e = entryOf[c] + 1; e < end; ++e) {
                    int j = entries[e];
                    if (j > i && testedWith[j] != i) {
                        testedWith[j] = i;
                        if (!Test(i, j)) {
                            return true;
                        }
                    }
                }
            }
        }
        return true;
    }

    const std::vector<Segment>& segments;
    int n;
    const std::function<bool(int, int)>& meet;
    bool stopped = false;
    std::int64_t originX = 0;
    std::int64_t originY = 0;
    std::int64_t cellSize = 1;
    double inverseCell = 1.0;
    std::uint32_t bucketMask = 0;
    std::vector<std::uint32_t> cells;  // each segment's buckets, from cellStart[i]
    std::vector<int> cellStart;
    std::vector<int> entryOf;  // each listed cell's entry in its bucket
    std::vector<int> bucketStart;
    std::vector<int> entries;
    std::vector<int> longSegments;
};

}  // namespace

bool PolygonSegments::FindMeetings(const std::vector<Segment>& segments, const std::function<bool(int, int)>& meet) {
    return SegmentGrid(segments, meet).Run();
}

bool PolygonSegments::IsSimpleRing(const std::vector<Point>& ring) {
    int n = int(ring.size());
    if (n < 3) {
        return false;
    }
    std::vector<Segment> edges(n);
    for (int i = 0; i < n; ++i) {
        int j = i + 1 == n ? 0 : i + 1;
        edges[i] = {ring[i], ring[j], i, j};
    }
    bool simple = true;
    bool decided = FindMeetings(edges, [&](int, int) { return simple = false; });
    return decided && simple;
}

}  // namespace inkloop::platform
