#pragma once

#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// The general way through any set of rings: a nonzero union (Clipper)
// resolves crossings, repeated points and overlaps into outer rings with
// holes, and each such region is ear-clipped on its own.
class PolygonUnion final {
public:
    // Appends the union's points and triangles to `mesh`. Returns false when
    // some triangle had to be cut without the full ear test.
    static bool Triangulate(const std::vector<std::vector<PolygonMesh::Point>>& rings, PolygonMesh& mesh);
};

}  // namespace inkloop::platform
