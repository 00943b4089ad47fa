#pragma once

#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// Ear clipping of one filled region on the integer grid, holes included.
// The rings may touch at shared points and pass through a point twice, as the
// rings out of a union do; they are re-linked there first so that every
// corner has a proper inside, then each hole is bridged into the outer ring
// around it.
class PolygonTriangulator final {
public:
    // Every ring has the region on its left (outer rings counter-clockwise,
    // holes clockwise), no two rings cross, and no ring repeats its first
    // point at the end. Appends the rings' points and the triangles to
    // `mesh`. Returns false when the rings were too degenerate for clean ears
    // and some triangle had to be cut without the full test.
    static bool Triangulate(const std::vector<std::vector<PolygonMesh::Point>>& rings, PolygonMesh& mesh);
};

}  // namespace inkloop::platform
