#pragma once

#include <vector>

#include "platform/physics/PolygonRings.h"

namespace inkloop::platform {

// Joins holes into the outer ring around them with two-way bridges, so that
// one ring is left to ear-clip.
class PolygonBridges final {
public:
    // Holes join in order of their rightmost point, right first, so a hole's
    // bridge never crosses a hole still unjoined. Returns a node of the
    // joined ring, or -1 when nothing with area is left. `clean` is cleared
    // when a hole found no bridge and was left out.
    static int Join(PolygonRings& rings, int outer, const std::vector<int>& holes, bool& clean);
};

}  // namespace inkloop::platform
