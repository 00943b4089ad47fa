#pragma once

namespace inkloop::platform {

// Makes "RigidBody", "CircleCollider", "BoxCollider" and "PolygonCollider"
// available to templates.
void RegisterPhysicsComponents();

}  // namespace inkloop::platform
