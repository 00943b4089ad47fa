#include "platform/physics/PolygonBand.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "platform/physics/PolygonSegments.h"
#include "platform/physics/PolygonUnion.h"

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;

// Quads a section; its end lines are tested against everything.
constexpr int SECTION = 8;
// A dirty quad whose bounding box covers more cells than this is tested
// against every clean corner instead of being hashed.
constexpr std::int64_t MAX_CELLS_PER_QUAD = 16;
constexpr int MAX_BIG_QUADS = 16;

class Band {
public:
    explicit Band(const std::vector<Point>& points) : ring(points), n(int(ring.size())), ids(n) {
        if (PolygonMesh::TwiceArea(ring) < 0) {
            std::reverse(ring.begin(), ring.end());  // the pairs stay pairs
        }
        // Repeated neighbours share one id, so the triangles on both sides
        // of a collapsed quad edge still meet along an edge.
        ids[0] = 0;
        for (int i = 1; i < n; ++i) {
            ids[i] = ring[i] == ring[i - 1] ? ids[i - 1] : ids[i - 1] + 1;
        }
        for (int i = n - 1; i > 0 && ring[i] == ring[0]; --i) {
            ids[i] = 0;
        }
        pointOf.resize(*std::max_element(ids.begin(), ids.end()) + 1);
        for (int i = 0; i < n; ++i) {
            pointOf[ids[i]] = ring[i];
        }
        quads = n / 2 - 1;
        sections = (quads + SECTION - 1) / SECTION;
        dirty.assign(sections, 0);
    }

    bool Build(PolygonMesh& mesh) {
        for (int j = 0; j < quads; ++j) {
            Quad q = QuadAt(j);
            if (!AlongAC(q) && !AlongBD(q)) {
                dirty[j / SECTION] = 1;  // twisted
            }
        }
        if (!MarkMeetingBorders() || !MarkNestedSections()) {
            return false;
        }
        PolygonUnion::Triangulate(DirtyRuns(), mesh);
        int base = int(mesh.points.size());
        mesh.points.insert(mesh.points.end(), pointOf.begin(), pointOf.end());
        for (int j = 0; j < quads; ++j) {
            if (!dirty[j / SECTION]) {
                AddQuad(j, base, mesh);
            }
        }
        return true;
    }

private:
    struct Quad {
        int a, b, c, d;
        std::int64_t abc, acd, abd, bcd;
    };

    // Quad j lies between the pairs (j, n-1-j) and (j+1, n-2-j).
    Quad QuadAt(int j) const {
        Quad q{j, j + 1, n - 2 - j, n - 1 - j, 0, 0, 0, 0};
        q.abc = PolygonMesh::Cross(ring[q.a], ring[q.b], ring[q.c]);
        q.acd = PolygonMesh::Cross(ring[q.a], ring[q.c], ring[q.d]);
        q.abd = PolygonMesh::Cross(ring[q.a], ring[q.b], ring[q.d]);
        q.bcd = PolygonMesh::Cross(ring[q.b], ring[q.c], ring[q.d]);
        return q;
    }

    static bool AlongAC(const Quad& q) { return q.abc >= 0 && q.acd >= 0; }
    static bool AlongBD(const Quad& q) { return q.abd >= 0 && q.bcd >= 0; }

    // Of two good splits takes the one whose smaller triangle is larger.
    void AddQuad(int j, int base, PolygonMesh& mesh) const {
        Quad q = QuadAt(j);
        auto add = [&](int a, int b, int c, std::int64_t twiceArea) {
            if (twiceArea > 0) {
                mesh.triangles.push_back({base + ids[a], base + ids[b], base + ids[c]});
            }
        };
        if (AlongAC(q) && (!AlongBD(q) || std::min(q.abc, q.acd) >= std::min(q.abd, q.bcd))) {
            add(q.a, q.b, q.c, q.abc);
            add(q.a, q.c, q.d, q.acd);
        } else {
            add(q.a, q.b, q.d, q.abd);
            add(q.b, q.c, q.d, q.bcd);
        }
    }

    // The quad whose border holds ring edge i (from point i to i+1).
    int QuadOfEdge(int i) const {
        int m = n / 2;
        if (i < m - 1) {
            return i;
        }
        if (i == m - 1) {
            return quads - 1;  // the far cap
        }
        if (i == n - 1) {
            return 0;  // the near cap
        }
        return n - 2 - i;
    }

    // The sections' borders: every ring edge and the pair lines between
    // sections. Two of them meeting, other than at a shared end, make both
    // owners' sections dirty.
    bool MarkMeetingBorders() {
        std::vector<PolygonSegments::Segment> segments;
        std::vector<std::array<int, 2>> owners;  // sections
        segments.reserve(n + sections);
        owners.reserve(n + sections);
        for (int i = 0; i < n; ++i) {
            int next = i + 1 == n ? 0 : i + 1;
            if (ids[i] != ids[next]) {
                segments.push_back({ring[i], ring[next], ids[i], ids[next]});
                owners.push_back({QuadOfEdge(i) / SECTION, -1});
            }
        }
        for (int s = 1; s < sections; ++s) {
            int j = s * SECTION;  // the line between quads j-1 and j
            if (ids[j] != ids[n - 1 - j]) {
                segments.push_back({ring[j], ring[n - 1 - j], ids[j], ids[n - 1 - j]});
                owners.push_back({s - 1, s});
            }
        }
        return PolygonSegments::FindMeetings(segments, [&](int s, int t) {
            for (int section : {owners[s][0], owners[s][1], owners[t][0], owners[t][1]}) {
                if (section >= 0) {
                    dirty[section] = 1;
                }
            }
            return true;
        });
    }

    // A clean section can still lie wholly inside a dirty one. (Inside a
    // clean one it cannot: the strip, on its way from the inner section to
    // the outer one's neighbours, which lie outside it, would cross the
    // outer section's border.) So one corner of each clean quad is located
    // among the dirty quads; with none dirty the ring is simple and the quads
    // tile it.
    bool MarkNestedSections() {
        std::vector<int> outer;
        for (int j = 0; j < quads; ++j) {
            if (dirty[j / SECTION]) {
                outer.push_back(j);
            }
        }
        if (outer.empty()) {
            return true;
        }
        std::vector<std::array<Point, 2>> boxes(quads);
        double size = 0.0;
        originX = originY = INT64_MAX;
        for (int k : outer) {
            Quad q = QuadAt(k);
            Point lo{INT64_MAX, INT64_MAX};
            Point hi{INT64_MIN, INT64_MIN};
            for (int i : {q.a, q.b, q.c, q.d}) {
                lo = {std::min(lo.x, ring[i].x), std::min(lo.y, ring[i].y)};
                hi = {std::max(hi.x, ring[i].x), std::max(hi.y, ring[i].y)};
            }
            boxes[k] = {lo, hi};
            originX = std::min(originX, lo.x);
            originY = std::min(originY, lo.y);
            size += double(std::max(hi.x - lo.x, hi.y - lo.y));
        }
        cellSize = std::max<std::int64_t>(1, std::int64_t(size / double(outer.size())));
        bucketMask = std::bit_ceil(std::uint32_t(2 * outer.size())) - 1;
        if (!HashQuads(outer, boxes)) {
            return false;
        }
        std::vector<char> nested(sections, 0);
        for (int j = 0; j < quads; ++j) {
            Point p = ring[j];
            if (dirty[j / SECTION] || p.x < originX || p.y < originY) {
                continue;
            }
            auto test = [&](int k) {
                const auto& box = boxes[k];
                bool inBox = box[0].x <= p.x && p.x <= box[1].x && box[0].y <= p.y && p.y <= box[1].y;
                if (inBox && !HasPoint(k, ids[j]) && Winding(k, p) != 0) {
                    nested[j / SECTION] = 1;
                }
            };
            std::uint32_t bucket = Bucket((p.x - originX) / cellSize, (p.y - originY) / cellSize);
            for (int e = bucketStart[bucket]; e < bucketStart[bucket + 1]; ++e) {
                test(entries[e]);
            }
            std::for_each(bigQuads.begin(), bigQuads.end(), test);
        }
        for (int s = 0; s < sections; ++s) {
            dirty[s] = dirty[s] || nested[s];
        }
        return true;
    }

    bool HashQuads(const std::vector<int>& hashed, const std::vector<std::array<Point, 2>>& boxes) {
        auto cells = [&](int j, auto visit) {
            std::int64_t x0 = (boxes[j][0].x - originX) / cellSize;
            std::int64_t y0 = (boxes[j][0].y - originY) / cellSize;
            std::int64_t x1 = (boxes[j][1].x - originX) / cellSize;
            std::int64_t y1 = (boxes[j][1].y - originY) / cellSize;
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > MAX_CELLS_PER_QUAD) {
                return false;
            }
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                for (std::int64_t cx = x0; cx <= x1; ++cx) {
                    visit(Bucket(cx, cy));
                }
            }
            return true;
        };
        bucketStart.assign(bucketMask + 2, 0);
        for (int j : hashed) {
            if (!cells(j, [&](std::uint32_t b) { ++bucketStart[b + 1]; })) {
                bigQuads.push_back(j);
                if (int(bigQuads.size()) > MAX_BIG_QUADS) {
                    return false;
                }
            }
        }
        for (std::size_t b = 1; b < bucketStart.size(); ++b) {
            bucketStart[b] += bucketStart[b - 1];
        }
        entries.resize(bucketStart.back());
        std::vector<int> fill(bucketStart.begin(), bucketStart.end() - 1);
        for (int j : hashed) {
            cells(j, [&](std::uint32_t b) { entries[fill[b]++] = j; });
        }
        return true;
    }

    std::uint32_t Bucket(std::int64_t cx, std::int64_t cy) const {
        auto h = std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy) * 0xC2B2AE3D27D4EB4Full;
        return std::uint32_t(h >> 32) & bucketMask;
    }

    bool HasPoint(int j, int id) const {
        Quad q = QuadAt(j);
        return ids[q.a] == id || ids[q.b] == id || ids[q.c] == id || ids[q.d] == id;
    }

    // Winding number of quad j around p.
    int Winding(int j, Point p) const {
        Quad q = QuadAt(j);
        std::array<int, 4> corners{q.a, q.b, q.c, q.d};
        int winding = 0;
        for (int e = 0; e < 4; ++e) {
            Point a = ring[corners[e]];
            Point b = ring[corners[e == 3 ? 0 : e + 1]];
            if (a.y <= p.y && p.y < b.y && PolygonMesh::Cross(a, b, p) > 0) {
                ++winding;
            } else if (b.y <= p.y && p.y < a.y && PolygonMesh::Cross(a, b, p) < 0) {
                --winding;
            }
        }
        return winding;
    }

    // Each run of dirty sections as one ring: along one side of the band from
    // the run's first pair to its last, then back along the other side.
    std::vector<std::vector<Point>> DirtyRuns() const {
        std::vector<std::vector<Point>> runs;
        for (int s = 0; s < sections; ++s) {
            if (!dirty[s]) {
                continue;
            }
            int last = s;
            while (last + 1 < sections && dirty[last + 1]) {
                ++last;
            }
            int firstQuad = s * SECTION;
            int lastQuad = std::min(quads, (last + 1) * SECTION) - 1;
            std::vector<Point>& run = runs.emplace_back();
            for (int i = firstQuad; i <= lastQuad + 1; ++i) {
                run.push_back(ring[i]);
            }
            for (int i = n - 2 - lastQuad; i <= n - 1 - firstQuad; ++i) {
                run.push_back(ring[i]);
            }
            s = last;
        }
        return runs;
    }

    std::vector<Point> ring;
    int n;
    std::vector<int> ids;
    std::vector<Point> pointOf;  // by id
    int quads = 0;
    int sections = 0;
    std::vector<char> dirty;  // by section: not laid down quad by quad

    std::int64_t originX = 0;
    std::int64_t originY = 0;
    std::int64_t cellSize = 1;
    std::uint32_t bucketMask = 0;
    std::vector<int> bucketStart;
    std::vector<int> entries;
    std::vector<int> bigQuads;
};

}  // namespace

bool PolygonBand::Triangulate(const std::vector<Point>& ring, PolygonMesh& mesh) {
    if (ring.size() < 4 || ring.size() % 2 != 0) {
        return false;
    }
    Band band(ring);
    return band.Build(mesh);
}

}  // namespace inkloop::platform
