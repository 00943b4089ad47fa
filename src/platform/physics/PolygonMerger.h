#pragma once

#include <array>
#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// Merges the triangles of a mesh back into convex pieces. Every edge between
// two pieces of one body is an edge a sliding body can catch on, so each piece
// grows across shared edges for as long as it stays convex within Box2D's
// eight corners.
class PolygonMerger final {
public:
    static constexpr int MAX_CORNERS = 8;

    struct Piece {
        std::array<int, MAX_CORNERS> corners{};  // mesh point indices, counter-clockwise
        int count = 0;
    };

    // The triangles are counter-clockwise with positive area.
    [[nodiscard]] static std::vector<Piece> Merge(const PolygonMesh& mesh);
};

}  // namespace inkloop::platform
