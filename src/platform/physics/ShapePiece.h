#pragma once

#include "platform/core/Math.h"
#include "platform/physics/ConvexShapeCheck.h"

namespace inkloop::platform {

// One convex part of a collider in its body's frame: a circle, or a polygon
// that has passed ConvexShapeCheck and so is safe to hand to Box2D.
struct ShapePiece {
    enum class Kind { Circle, Polygon };

    Kind kind = Kind::Circle;
    Vec2 center;
    float radius = 0.0f;
    ConvexPiece polygon;
};

}  // namespace inkloop::platform
