#pragma once

#include "platform/physics/Collider.h"

namespace inkloop::platform {

// A circle of `Radius` around the offset. Under a scaled transform the radius
// grows with the larger of the two scale factors, so it stays a circle.
class CircleCollider final : public Collider {
public:
    static void DeclareFields(FieldSet<CircleCollider>& fields);

    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);

    [[nodiscard]] WorldBounds Bounds() const override;
    void BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const override;

private:
    float radius = 0.5f;
};

}  // namespace inkloop::platform
