#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ConvexShapeCheck.h"

namespace inkloop::platform {

// Turns a polygon collider's paths into convex pieces Box2D accepts. The
// paths are closed rings in local space, filled by the nonzero rule, so
// crossings, repeated points and overlapping rings are all allowed. The work
// runs on a grid of 0.1 mm, within 100 km of the origin (a path reaching
// further, or with a point that is not finite, is left out with a log line),
// and neighbouring points closer than the weld distance are merged first.
// Pieces do not overlap; slivers too thin for Box2D are left out, and every
// piece has passed ConvexShapeCheck.
class PolygonDecomposer final {
public:
    [[nodiscard]] static std::vector<ConvexPiece> Decompose(const std::vector<std::vector<Vec2>>& paths);
};

}  // namespace inkloop::platform
