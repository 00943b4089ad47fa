#pragma once

#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// Ear clipping of one filled region on the integer grid, holes included.
// The rings may touch at shared points and pass through a point twice, as the
// rings out of a union do: the faults the union's rounding leaves are
// repaired, the rings re-linked at shared points so that every corner has a
// proper inside (PolygonPinches), each hole bridged into the outer ring
// around it (PolygonBridges), and the rings ear-clipped (PolygonEars).
class PolygonTriangulator final {
public:
    // Every ring has the region on its left (outer rings counter-clockwise,
    // holes clockwise), no two rings cross by more than the union's rounding,
    // and no ring repeats its first point at the end. Appends the rings'
    // points and the triangles to `mesh`. Returns false when some triangle
    // had to be cut without the full ear test, or a hole was left out.
    static bool Triangulate(const std::vector<std::vector<PolygonMesh::Point>>& rings, PolygonMesh& mesh);
};

}  // namespace inkloop::platform
