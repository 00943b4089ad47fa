/*
 * Ties a collider to the physics world: enabling registers it, disabling unregisters it, and shape
 * changes are passed on through its record. While the record is null, changes need no notice and
 * disabling has nothing to undo.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

void Collider::SetOffset(Vec2 value) {
    if (offset == value) {
        return;
    }
    offset = value;
    MarkShapeDirty();
}

int Collider::Layer() const { return GetObject().Layer(); }

Ref<RigidBody> Collider::AttachedBody() const {
    for (SceneObject* at = &GetObject(); at != nullptr; at = at->Parent()) {
        if (auto body = at->GetComponent<RigidBody>()) {
            // The nearest RigidBody decides even when it is disabled: the search stops there with
            // null and does not go on to a higher one.
            return body->IsEnabled() ? body : Ref<RigidBody>();
        }
    }
    return {};
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) {
        world->impl->Register(*this);
    }
}

void Collider::OnDisable() {
    if (record == nullptr) {
        return;
    }
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) {
        world->impl->Unregister(*this);
    }
}

void Collider::MarkShapeDirty() {
    if (record != nullptr) {
        // Qualified to reach the namespace's function; the bare name would find this method.
        platform::MarkShapeDirty(*record);
    }
}

WorldBounds Collider::BoundsOfLocalPoints(const std::vector<Vec2>& points, Vec2 shift) const {
    const Affine world = GetTransform().LocalToWorldMatrix();
    if (points.empty()) {
        // Without points the box shrinks to the mapped shift, and front() is not called on an
        // empty vector.
        const Vec2 at = world.ApplyPoint(shift).XY();
        return {at, at};
    }
    // Starts from a real point, so the box does not stretch to the world origin.
    WorldBounds bounds{world.ApplyPoint(points.front() + shift).XY(), world.ApplyPoint(points.front() + shift).XY()};
    for (Vec2 p : points) {
        const Vec2 w = world.ApplyPoint(p + shift).XY();
        bounds.min = {std::min(bounds.min.x, w.x), std::min(bounds.min.y, w.y)};
        bounds.max = {std::max(bounds.max.x, w.x), std::max(bounds.max.y, w.y)};
    }
    return bounds;
}

}  // namespace inkloop::platform
