#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ConvexShapeCheck.h"

namespace inkloop::platform {

// Turns a polygon collider's paths into convex pieces Box2D accepts. The
// paths are closed rings in local space, filled by the nonzero rule, so
// crossings, repeated points and overlapping rings are all allowed. Pieces do
// not overlap; slivers too thin for Box2D are left out, and every piece has
// passed ConvexShapeCheck.
class PolygonDecomposer final {
public:
    [[nodiscard]] static std::vector<ConvexPiece> Decompose(const std::vector<std::vector<Vec2>>& paths);
};

}  // namespace inkloop::platform
