#include "platform/physics/PolygonMerger.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;

// A piece's outline may hold straight points (where a neighbour's corner
// meets its edge) besides its corners; this bounds the outline's length.
constexpr int MAX_OUTLINE = 24;

// The mesh's parts (a band's quads, the union's regions) number their points
// apart; one id per distinct point lets pieces grow across the seams.
std::vector<int> PointIds(const PolygonMesh& mesh) {
    std::size_t n = mesh.points.size();
    std::uint32_t mask = std::bit_ceil(std::uint32_t(2 * n + 2)) - 1;
    std::vector<int> slots(mask + 1, -1);
    std::vector<int> ids(n);
    for (std::size_t i = 0; i < n; ++i) {
        Point p = mesh.points[i];
        auto h = std::uint64_t(p.x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(p.y) * 0xC2B2AE3D27D4EB4Full;
        std::uint32_t slot = std::uint32_t(h >> 32) & mask;
        while (slots[slot] >= 0 && !(mesh.points[slots[slot]] == p)) {
            slot = (slot + 1) & mask;
        }
        if (slots[slot] < 0) {
            slots[slot] = int(i);
        }
        ids[i] = slots[slot];
    }
    return ids;
}

// For every half-edge, its twin in the neighbouring triangle, or -1.
// Half-edge 3t+e runs from corner e of triangle t to corner e+1; the
// half-edges leaving each point are listed with their ends, so finding a
// twin scans a few neighbours in one place.
std::vector<int> Twins(const PolygonMesh& mesh) {
    std::vector<int> ids = PointIds(mesh);
    int halves = int(mesh.triangles.size()) * 3;
    std::vector<int> from(halves);
    std::vector<int> to(halves);
    for (int h = 0; h < halves; ++h) {
        const auto& t = mesh.triangles[h / 3];
        int e = h % 3;
        from[h] = ids[t[e]];
        to[h] = ids[t[e == 2 ? 0 : e + 1]];
    }
    std::vector<int> start(mesh.points.size() + 2, 0);
    for (int h = 0; h < halves; ++h) {
        ++start[from[h] + 2];
    }
    for (std::size_t i = 2; i < start.size(); ++i) {
        start[i] += start[i - 1];
    }
    std::vector<int> leavingEnd(halves);
    std::vector<int> leavingHalf(halves);
    for (int h = 0; h < halves; ++h) {
        int slot = start[from[h] + 1]++;
        leavingEnd[slot] = to[h];
        leavingHalf[slot] = h;
    }
    std::vector<int> twin(halves, -1);
    for (int h = 0; h < halves; ++h) {
        for (int i = start[to[h]]; i < start[to[h] + 1]; ++i) {
            if (leavingEnd[i] == from[h]) {
                twin[h] = leavingHalf[i];
                break;
            }
        }
    }
    return twin;
}

class PieceGrower {
public:
    PieceGrower(const PolygonMesh& mesh, const std::vector<int>& twin, std::vector<char>& used)
        : mesh(mesh), twin(twin), used(used) {}

    PolygonMerger::Piece Grow(int seed) {
        used[seed] = 1;
        size = 3;
        corners = 3;
        for (int e = 0; e < 3; ++e) {
            outline[e] = {mesh.triangles[seed][e], twin[3 * seed + e]};
        }
        while (AbsorbBest()) {
            if (size == MAX_OUTLINE) {
                DropClosedStraightPoints();
                if (size == MAX_OUTLINE) {
                    break;
                }
            }
        }
        PolygonMerger::Piece piece;
        for (int k = 0; k < size; ++k) {
            if (Turn(k) > 0 && piece.count < PolygonMerger::MAX_CORNERS) {
                piece.corners[piece.count++] = outline[k].point;
            }
        }
        return piece;
    }

private:
    struct Entry {
        int point;   // mesh point index
        int across;  // twin of the piece's edge from this point to the next, or -1
    };

    const Point& P(int point) const { return mesh.points[point]; }
    // k runs from one before the outline's start to two past its end.
    int At(int k) const { return outline[k < 0 ? k + size : (k >= size ? k - size : k)].point; }
    std::int64_t Turn(int k) const { return PolygonMesh::Cross(P(At(k - 1)), P(At(k)), P(At(k + 1))); }

    // A straight point between two edges that no triangle can be absorbed
    // across any more keeps nothing apart; dropping it makes room for more.
    void DropClosedStraightPoints() {
        auto closed = [&](int k) { return outline[k].across < 0 || used[outline[k].across / 3]; };
        std::array<bool, MAX_OUTLINE> drop{};
        for (int k = 0; k < size; ++k) {
            drop[k] = Turn(k) == 0 && closed(k == 0 ? size - 1 : k - 1) && closed(k);
        }
        int kept = 0;
        for (int k = 0; k < size; ++k) {
            if (!drop[k]) {
                outline[kept++] = outline[k];
            }
        }
        size = kept;
    }

    // Absorbs the neighbouring triangle that adds the fewest corners while
    // keeping the piece convex. Returns false when none fits.
    bool AbsorbBest() {
        int bestK = -1;
        int bestCorners = INT_MAX;
        for (int k = 0; k < size; ++k) {
            int c = CornersAfterAbsorbing(k);
            if (c < bestCorners) {
                bestCorners = c;
                bestK = k;
            }
        }
        if (bestK < 0) {
            return false;
        }
        int half = outline[bestK].across;
        int t = half / 3;
        int e = half % 3;
        int w = mesh.triangles[t][(e + 2) % 3];
        outline[bestK].across = twin[3 * t + (e + 1) % 3];
        std::copy_backward(outline.begin() + bestK + 1, outline.begin() + size, outline.begin() + size + 1);
        outline[bestK + 1] = {w, twin[3 * t + (e + 2) % 3]};
        ++size;
        corners = bestCorners;
        used[t] = 1;
        return true;
    }

    // Corner count after absorbing the triangle across edge k, or INT_MAX
    // when that triangle is taken, would bend the piece inwards, or would
    // bring its corners past the limit.
    int CornersAfterAbsorbing(int k) const {
        int half = outline[k].across;
        if (half < 0 || used[half / 3]) {
            return INT_MAX;
        }
        // The twin runs from point k+1 to point k; w is its triangle's third corner.
        int w = mesh.triangles[half / 3][(half % 3 + 2) % 3];
        std::int64_t turnK = PolygonMesh::Cross(P(At(k - 1)), P(At(k)), P(w));
        std::int64_t turnNext = PolygonMesh::Cross(P(w), P(At(k + 1)), P(At(k + 2)));
        if (turnK < 0 || turnNext < 0) {
            return INT_MAX;
        }
        int after = corners + 1 + int(turnK > 0) - int(Turn(k) > 0) + int(turnNext > 0) - int(Turn(k + 1) > 0);
        if (after > PolygonMerger::MAX_CORNERS) {
            return INT_MAX;
        }
        // A corner already on the outline would pinch it.
        for (int i = 0; i < size; ++i) {
            if (outline[i].point == w || P(outline[i].point) == P(w)) {
                return INT_MAX;
            }
        }
        return after;
    }

    const PolygonMesh& mesh;
    const std::vector<int>& twin;
    std::vector<char>& used;
    std::array<Entry, MAX_OUTLINE> outline{};
    int size = 0;
    int corners = 0;
};

}  // namespace

std::vector<PolygonMerger::Piece> PolygonMerger::Merge(const PolygonMesh& mesh) {
    std::vector<int> twin = Twins(mesh);
    std::vector<char> used(mesh.triangles.size(), 0);
    std::vector<Piece> pieces;
    PieceGrower grower(mesh, twin, used);
    for (int t = 0; t < int(mesh.triangles.size()); ++t) {
        if (!used[t]) {
            pieces.push_back(grower.Grow(t));
        }
    }
    return pieces;
}

}  // namespace inkloop::platform
