/*
 * Converts between the stored local placement and the world placement derived through the parent
 * chain. Local setters mark the cached matrix stale down the subtree, and LocalToWorldMatrix
 * rebuilds it on the next read, parents first. World setters work out the local value that fits
 * the current parent and then use the local setters. Questions about the tree go to the owning
 * SceneObject, which alone keeps the hierarchy.
 */
#include "platform/core/Transform.h"

#include <cassert>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace inkloop::platform {

void Transform::SetLocalPosition(Vec3 value) {
    localPosition = value;
    InvalidateWorldMatrix();
}

void Transform::SetLocalEulerAngles(Vec3 value) {
    localEulerAngles = value;
    InvalidateWorldMatrix();
}

void Transform::SetLocalScale(Vec3 value) {
    localScale = value;
    InvalidateWorldMatrix();
}

void Transform::InvalidateWorldMatrix() {
    // Stopping here relies on a rule: below a stale transform everything is stale. It holds
    // because building a child's matrix first refreshes its ancestors, and SetParent invalidates
    // the moved object.
    if (worldMatrixStale) {
        return;
    }
    worldMatrixStale = true;
    for (const auto& child : GetObject().Children()) {
        child->GetTransform().InvalidateWorldMatrix();
    }
}

Affine Transform::LocalToWorldMatrix() const {
    if (worldMatrixStale) {
        // The same products in the same order as computing it afresh every time,
        // so a cached matrix is bit for bit the one it stands for.
        const Affine local = Affine::FromTrs(localPosition, localEulerAngles, localScale);
        const Transform* parent = Parent();
        worldMatrix = parent ? parent->LocalToWorldMatrix() * local : local;
        worldMatrixStale = false;
    }
    return worldMatrix;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Vec3 Transform::EulerAngles() const {
    const Transform* parent = Parent();
    // Angles are added per axis, not composed as rotations: a parent at z 30 with a local z of 45
    // gives 75. SetEulerAngles subtracts the same sum, so the two agree.
    return parent ? parent->EulerAngles() + localEulerAngles : localEulerAngles;
}

void Transform::SetEulerAngles(Vec3 world) {
    const Transform* parent = Parent();
    SetLocalEulerAngles(parent ? world - parent->EulerAngles() : world);
}

float Transform::RotationZ() const {
    const Affine m = LocalToWorldMatrix();
    // Reads the angle from where the matrix sends the local x axis, so the result lies within -180
    // to 180 degrees, unlike the plain sum in EulerAngles.
    return std::atan2(m.m[1][0], m.m[0][0]) * RAD_TO_DEG;
}

void Transform::SetRotationZ(float worldDegrees) {
    const Transform* parent = Parent();
    const float parentZ = parent ? parent->RotationZ() : 0.0f;
    SetLocalEulerAngles({localEulerAngles.x, localEulerAngles.y, worldDegrees - parentZ});
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    // A product per axis that ignores rotation: parent (2, 1, 1) and local (3, 1, 1) give (6, 1,
    // 1).
    return parent ? Vec3::Scale(parent->LossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformDirection(Vec3 local) const {
    // Uses the angles alone, so neither position nor scale affects the direction.
    Affine rotation = Affine::Rotation(EulerAngles());
    return rotation.ApplyVector(local);
}

Vec3 Transform::Right() const { return TransformDirection({1.0f, 0.0f, 0.0f}); }

Vec3 Transform::Up() const { return TransformDirection({0.0f, 1.0f, 0.0f}); }

Transform* Transform::Parent() const {
    SceneObject* parent = GetObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    GetObject().SetParent(parent ? &parent->GetObject() : nullptr, keepWorldPlacement);
}

int Transform::ChildCount() const { return static_cast<int>(GetObject().Children().size()); }

Transform& Transform::GetChild(int index) const {
    assert(index >= 0 && index < ChildCount());
    return GetObject().Children()[static_cast<std::size_t>(index)]->GetTransform();
}

Transform* Transform::Find(std::string_view name) const {
    SceneObject* child = GetObject().Child(name);
    return child ? &child->GetTransform() : nullptr;
}

}  // namespace inkloop::platform
