#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/PolygonRings.h"

namespace inkloop::platform {

// Ear clipping of one ring into the mesh, the best-shaped ear first, so that
// a band is cut across rather than shaved into slivers along its sides, which
// merge badly. The nodes that can spoil an ear sit in a hashed grid.
class PolygonEars final {
public:
    explicit PolygonEars(PolygonRings& rings) : rings(rings) {}

    // Cuts the ring through `start` into triangles. Returns false when the
    // ring was not simple after all and some ear had to be cut untested.
    bool Clip(int start);

private:
    struct Ear {
        double shape;
        int node;
        int version;
        bool operator<(const Ear& other) const { return shape < other.shape; }
    };

    // A side of an ear, for the x-range it covers between two heights.
    struct Side {
        Side(PolygonMesh::Point p, PolygonMesh::Point q);
        void Widen(double from, double to, double& left, double& right) const;
        double x0, y0, yLow, yHigh, slope, x1;  // slope: dx/dy, 0 for a level side
    };

    void BuildGrid(int start);
    void KeepSpoilers();
    void LeaveGrid(int node);
    [[nodiscard]] std::int64_t CellX(std::int64_t x) const;
    [[nodiscard]] std::int64_t CellY(std::int64_t y) const;
    [[nodiscard]] std::uint32_t Bucket(std::int64_t cx, std::int64_t cy) const;
    [[nodiscard]] std::uint32_t BucketOf(PolygonMesh::Point p) const;

    [[nodiscard]] bool IsEar(int b) const;
    [[nodiscard]] bool SpoiledIn(std::int64_t cx, std::int64_t cy, int a, int b, int c) const;
    [[nodiscard]] bool Spoils(int r, int a, int b, int c) const;
    [[nodiscard]] bool CornerTaken(int r, PolygonMesh::Point at, PolygonMesh::Point first,
                                   PolygonMesh::Point second) const;
    [[nodiscard]] double Shape(int b) const;
    void Offer(int node);
    void OfferRing(int start);
    void Cut(int node);
    bool Unstick(int& live, int& alive, int& stuck);
    bool SplitAcross(int start);
    [[nodiscard]] bool IsDiagonal(int a, int b) const;

    static constexpr std::int64_t SMALL_EAR_CELLS = 6;  // searched cell by cell, not row by row

    PolygonRings& rings;
    std::vector<Ear> ears;      // a heap, best shape on top
    std::vector<int> versions;  // by node, bumped whenever its ear is tested
    bool clean = true;

    std::int64_t originX = 0;
    std::int64_t originY = 0;
    std::int64_t cellSize = 1;
    double inverseCell = 1.0;
    std::uint32_t bucketMask = 0;
    std::vector<int> bucketStart;
    std::vector<int> bucketEnd;
    std::vector<int> entries;
    std::vector<int> slots;  // by node, its index in entries, or -1
};

}  // namespace inkloop::platform
