/*
 * Declares a box that stores only its size; bounds and pieces are worked out from the corners
 * whenever they are asked for.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace inkloop::platform {

// A rectangle of `Size` centred on the offset.
class BoxCollider final : public Collider {
public:
    static void DeclareFields(FieldSet<BoxCollider>& fields);

    [[nodiscard]] Vec2 Size() const { return size; }
    void SetSize(Vec2 value);

    [[nodiscard]] WorldBounds Bounds() const override;
    void BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const override;

private:
    // The offset is not included; callers add it.
    [[nodiscard]] std::vector<Vec2> Corners() const;

    Vec2 size{1.0f, 1.0f};
};

}  // namespace inkloop::platform
