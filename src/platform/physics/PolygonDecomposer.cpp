#include "platform/physics/PolygonDecomposer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/physics/PolygonBand.h"
#include "platform/physics/PolygonMerger.h"
#include "platform/physics/PolygonMesh.h"
#include "platform/physics/PolygonSegments.h"
#include "platform/physics/PolygonTriangulator.h"
#include "platform/physics/PolygonUnion.h"

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;
using Ring = std::vector<Point>;

// Snaps a path to the grid and drops a closing repeat of its first point.
// Returns false when a point is not finite or lies beyond the grid's range.
bool ToGrid(const std::vector<Vec2>& path, Ring& ring) {
    constexpr double LIMIT = double(PolygonMesh::MAX_COORDINATE);
    ring.clear();
    ring.reserve(path.size());
    for (Vec2 v : path) {
        double x = double(v.x) * PolygonMesh::GRID_SCALE;
        double y = double(v.y) * PolygonMesh::GRID_SCALE;
        if (!(std::abs(x) <= LIMIT && std::abs(y) <= LIMIT)) {
            return false;  // also catches NaN
        }
        ring.push_back({std::llround(x), std::llround(y)});
    }
    while (ring.size() > 1 && ring.back() == ring.front()) {
        ring.pop_back();
    }
    return true;
}

// Moves each point that lies within the check's weld distance of the point
// before it onto that point. The check would weld such neighbours inside a
// piece and cut a corner off it; merged first, the pieces still tile the
// outline. Indices stay as they are, so a band's quad strip survives.
void SnapNeighbours(Ring& ring) {
    const std::int64_t reach = std::int64_t(double(ConvexShapeCheck::WELD_DISTANCE) * PolygonMesh::GRID_SCALE) + 1;
    auto close = [&](Point a, Point b) {
        std::int64_t dx = a.x - b.x;
        std::int64_t dy = a.y - b.y;
        return dx * dx + dy * dy < reach * reach;
    };
    std::size_t n = ring.size();
    for (std::size_t i = 1; i < n; ++i) {
        if (close(ring[i], ring[i - 1])) {
            ring[i] = ring[i - 1];
        }
    }
    for (std::size_t i = n - 1; i > 0 && close(ring[i], ring[0]); --i) {
        ring[i] = ring[0];
    }
}

Ring WithoutRepeats(const Ring& ring) {
    Ring out;
    out.reserve(ring.size());
    for (Point p : ring) {
        if (out.empty() || !(out.back() == p)) {
            out.push_back(p);
        }
    }
    while (out.size() > 1 && out.back() == out.front()) {
        out.pop_back();
    }
    return out;
}

// One ring: a band's quads where they tile it, else a simple ring clipped as
// it stands, else the general union.
void TriangulateRing(const Ring& ring, PolygonMesh& mesh) {
    if (PolygonBand::Triangulate(ring, mesh)) {
        return;
    }
    Ring distinct = WithoutRepeats(ring);
    if (distinct.size() < 3) {
        return;  // fewer than three points enclose nothing
    }
    if (!PolygonSegments::IsSimpleRing(distinct)) {
        PolygonUnion::Triangulate({ring}, mesh);
        return;
    }
    if (PolygonMesh::TwiceArea(distinct) < 0) {
        std::reverse(distinct.begin(), distinct.end());
    }
    PolygonTriangulator::Triangulate({distinct}, mesh);
}

}  // namespace

std::vector<ConvexPiece> PolygonDecomposer::Decompose(const std::vector<std::vector<Vec2>>& paths) {
    std::vector<Ring> rings;
    bool outOfRange = false;
    for (const auto& path : paths) {
        Ring ring;
        if (!ToGrid(path, ring)) {
            outOfRange = true;
        } else if (ring.size() >= 3) {
            SnapNeighbours(ring);
            rings.push_back(std::move(ring));
        }
    }
    if (outOfRange) {
        Log::Warning("PolygonDecomposer: left out a path with a point that is not finite or lies beyond 100 km");
    }

    // The triangulation may have had to cut an ear untested, where the
    // union's rounding of crossing points left a sliver crossing itself; any
    // overlap that leaves is as thin, so it is not worth a log line.
    PolygonMesh mesh;
    if (rings.size() == 1) {
        TriangulateRing(rings[0], mesh);
    } else {
        PolygonUnion::Triangulate(rings, mesh);
    }

    std::vector<ConvexPiece> pieces;
    std::vector<PolygonMerger::Piece> merged = PolygonMerger::Merge(mesh);
    pieces.reserve(merged.size());
    for (const PolygonMerger::Piece& piece : merged) {
        std::array<Vec2, ConvexPiece::MAX_POINTS> points;
        for (int i = 0; i < piece.count; ++i) {
            Point p = mesh.points[piece.corners[i]];
            points[i] = Vec2(float(double(p.x) / PolygonMesh::GRID_SCALE),
                             float(double(p.y) / PolygonMesh::GRID_SCALE));
        }
        if (auto checked = ConvexShapeCheck::Check(std::span<const Vec2>(points.data(), piece.count))) {
            pieces.push_back(*checked);
        }
    }
    return pieces;
}

}  // namespace inkloop::platform
