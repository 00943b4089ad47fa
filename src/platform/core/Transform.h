#pragma once

#include <string_view>

#include "platform/core/Affine.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace inkloop::platform {

// Placement of a scene object: local position, Euler rotation in degrees
// (applied about z, then x, then y) and local scale, relative to the parent.
// Every object has exactly one; the hierarchy itself is kept by SceneObject.
class Transform final : public Component {
public:
    [[nodiscard]] Vec3 LocalPosition() const { return localPosition; }
    [[nodiscard]] Vec3 LocalEulerAngles() const { return localEulerAngles; }
    [[nodiscard]] Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 value);
    void SetLocalEulerAngles(Vec3 value);
    void SetLocalScale(Vec3 value);

    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 world);
    // World Euler angles, exact for rotations about z (the drawing plane).
    [[nodiscard]] Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 world);
    // World rotation about z in degrees, for 2D physics.
    [[nodiscard]] float RotationZ() const;
    void SetRotationZ(float worldDegrees);
    [[nodiscard]] Vec3 LossyScale() const;

    // Kept until this transform or an ancestor moves, turns, scales or is reparented.
    [[nodiscard]] Affine LocalToWorldMatrix() const;
    [[nodiscard]] Affine WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const { return LocalToWorldMatrix().ApplyPoint(local); }
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocalMatrix().ApplyPoint(world); }
    [[nodiscard]] Vec3 TransformDirection(Vec3 local) const;
    // Right (x) and up (y) axes in world space, unit length.
    [[nodiscard]] Vec3 Right() const;
    [[nodiscard]] Vec3 Up() const;

    // Hierarchy, delegated to the owning object.
    [[nodiscard]] Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    [[nodiscard]] int ChildCount() const;
    [[nodiscard]] Transform& GetChild(int index) const;
    // The first direct child with this name, or nullptr.
    [[nodiscard]] Transform* Find(std::string_view name) const;

private:
    friend class Scene;
    friend class SceneObject;

    // Marks the world matrix of this subtree stale. A stale transform has only stale
    // descendants (a matrix is computed after its parent's), so the walk stops at one.
    void InvalidateWorldMatrix();

    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1.0f, 1.0f, 1.0f};
    mutable Affine worldMatrix;
    mutable bool worldMatrixStale = true;
};

}  // namespace inkloop::platform
