#pragma once

#include "platform/physics/PolygonRings.h"

namespace inkloop::platform {

// Undoes what the union's rounding does to its rings. Crossing points are
// rounded to the grid, which can leave a corner of one ring poking a grid
// unit or two through an edge of another (or of its own ring), or a short
// edge turned back on itself. Ear clipping takes a ring that crosses itself
// for simple and can cut ears across the crossing.
class PolygonRepair final {
public:
    // Pulls each poking corner back by a few grid units towards its
    // neighbours and turns each twisted short edge round.
    static void PullBackPokingCorners(PolygonRings& rings);
};

}  // namespace inkloop::platform
