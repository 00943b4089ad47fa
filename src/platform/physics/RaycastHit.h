#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class Collider;

// The first collider a ray or a cast shape meets. `normal` is the hit
// surface's outward normal; a query that starts inside a collider hits it at
// distance 0 with the normal against the direction of travel.
struct RaycastHit {
    Ref<Collider> collider;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
};

}  // namespace inkloop::platform
