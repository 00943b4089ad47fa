#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Affine.h"
#include "platform/core/Component.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/ShapePiece.h"
#include "platform/physics/WorldBounds.h"

namespace inkloop::platform {

class RigidBody;
struct ColliderRecord;

// A shape on a scene object that takes part in the physics world. It joins
// the body of its nearest ancestor with a RigidBody (its own object first);
// its shape is expressed in that body's frame, child offsets, rotation and
// scale included. Under a disabled RigidBody it is out of the world; with no
// RigidBody above it at all it is its own static body, which follows its
// object's transform. Its layer is its object's layer. Shapes are rebuilt
// lazily, before the next physics step or query.
class Collider : public Component {
public:
    // A trigger reports overlaps (OnTriggerEnter/Stay/Leave) and pushes nothing.
    // Read at every physics step.
    bool isTrigger = false;

    // Shifts the shape in the collider's local space.
    [[nodiscard]] Vec2 Offset() const { return offset; }
    void SetOffset(Vec2 value);
    [[nodiscard]] int Layer() const;
    // World-space box around the shape as its transform stands now.
    [[nodiscard]] virtual WorldBounds Bounds() const = 0;
    // The enabled RigidBody this collider moves with, or null.
    [[nodiscard]] Ref<RigidBody> AttachedBody() const;

    // The shape's convex pieces, local points mapped through `toBody`.
    virtual void BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Asks for a rebuild of the shape before the next step or query.
    void MarkShapeDirty();
    // World bounds of local points moved by shift.
    [[nodiscard]] WorldBounds BoundsOfLocalPoints(const std::vector<Vec2>& points, Vec2 shift) const;

    // The fields every collider type shares: "isTrigger" and "offset".
    template <class T>
    static void DeclareColliderFields(FieldSet<T>& fields);

private:
    friend class PhysicsWorldImpl;

    Vec2 offset;
    ColliderRecord* record = nullptr;
};

template <class T>
void Collider::DeclareColliderFields(FieldSet<T>& fields) {
    fields.AddCustom("isTrigger", [](T& target, std::string_view text, const FieldContext& context, std::string& error) {
        return field::Parse(text, target.isTrigger, context, error);
    });
    fields.AddCustom("offset", [](T& target, std::string_view text, const FieldContext& context, std::string& error) {
        Vec2 value;
        if (!field::Parse(text, value, context, error)) {
            return false;
        }
        target.SetOffset(value);
        return true;
    }).Within(-ContentLimits::WORLD_EXTENT, ContentLimits::WORLD_EXTENT);
}

}  // namespace inkloop::platform
