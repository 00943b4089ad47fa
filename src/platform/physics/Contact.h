#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class Collider;
class RigidBody;
class SceneObject;

// One side of a touching pair of colliders, as a behaviour hears it:
// `collider` is on the behaviour's side. A body is null for a collider that
// stands alone as its own static body. `normal` points from the other
// collider towards this one (the way this side would be pushed out), and
// `point` is a world point where they touch. An ending contact carries the
// last point and normal seen while it touched.
struct Contact {
    Ref<Collider> collider;
    Ref<Collider> otherCollider;
    Ref<RigidBody> body;
    Ref<RigidBody> otherBody;
    Vec2 point;
    Vec2 normal;

    [[nodiscard]] Collider& OtherCollider() const;
    [[nodiscard]] SceneObject& OtherObject() const;
};

}  // namespace inkloop::platform
