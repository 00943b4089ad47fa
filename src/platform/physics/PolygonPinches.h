#pragma once

#include "platform/physics/PolygonRings.h"

namespace inkloop::platform {

// Where several nodes share a point, the edges around it alternate
// counter-clockwise between leaving and arriving ones, and each inside wedge
// runs from a leaving edge to the next arriving one. A union's rings may pair
// them otherwise: a pinched ring crossing over from one lobe to the other, a
// hole touching its outer ring. Ear clipping needs every node's two edges to
// bound one wedge.
class PolygonPinches final {
public:
    // Re-links the nodes at every shared point so that each bounds one
    // wedge. This splits pinched rings and joins touching rings with a
    // bridge of no length. A point where the rings cross after all is left
    // as it is.
    static void Relink(PolygonRings& rings);
};

}  // namespace inkloop::platform
