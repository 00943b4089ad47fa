#pragma once

#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// The fast way through a drawn band. A band is one ring whose point i faces
// point n-1-i across the stroke, so the pairs cut it into a strip of quads,
// and the ring's winding number is the sum of the quads' own. The strip is
// cut into sections of a few quads. A section whose quads all turn the ring's
// way and whose border (ring edges and the pair lines at its ends) meets no
// other border lies in nothing else, and nothing else lies in it or crosses
// it, so its quads tile their part of the fill exactly as they stand. The
// other sections (twisted quads where the stroke turns sharply or at its
// first point, whose side direction the game takes from the point itself;
// sections where the band crosses or overlaps itself) go in runs through one
// nonzero union, which sees their windings summed just as the whole ring
// would. Every test is exact, so this is safe on any ring of even size.
class PolygonBand final {
public:
    // `ring` has an even size and no closing repeat; neighbouring points may
    // repeat. Appends points and triangles to `mesh` and returns true, or
    // returns false (mesh untouched) when its edges crowd together too
    // densely to sort out in linear time.
    [[nodiscard]] static bool Triangulate(const std::vector<PolygonMesh::Point>& ring, PolygonMesh& mesh);
};

}  // namespace inkloop::platform
