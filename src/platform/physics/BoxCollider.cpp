/*
 * Derives both the world bounds and the physics piece of a rectangle from the same four local
 * corners. Setting a new size, from a template field or from code, only marks the shape dirty;
 * BuildPieces makes the new piece later.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/ContentLimits.h"
#include "platform/physics/ConvexShapeCheck.h"

namespace inkloop::platform {

void BoxCollider::DeclareFields(FieldSet<BoxCollider>& fields) {
    DeclareColliderFields(fields);
    fields.AddCustom("size", [](BoxCollider& target, std::string_view text, const FieldContext& context,
                                std::string& error) {
        Vec2 value;
        if (!field::Parse(text, value, context, error)) {
            return false;
        }
        target.SetSize(value);
        return true;
    }).Within(0.0, ContentLimits::WORLD_EXTENT);
}

void BoxCollider::SetSize(Vec2 value) {
    // An unchanged size leaves the built shape as it is.
    if (size == value) {
        return;
    }
    size = value;
    MarkShapeDirty();
}

// Counter-clockwise from the lower left for a positive size: (2, 1) gives (-1, -0.5), (1, -0.5),
// (1, 0.5), (-1, 0.5).
std::vector<Vec2> BoxCollider::Corners() const {
    const Vec2 h = size * 0.5f;
    return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

WorldBounds BoxCollider::Bounds() const { return BoundsOfLocalPoints(Corners(), Offset()); }

void BoxCollider::BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const {
    std::vector<Vec2> corners = Corners();
    for (Vec2& corner : corners) {
        // The offset goes in before the map, so it turns and scales with the box.
        corner = toBody.ApplyPoint(corner + Offset()).XY();
    }
    // Also a turned box under a stretched parent (a parallelogram), or one too thin to keep.
    if (auto piece = ConvexShapeCheck::Check(corners)) {
        ShapePiece shape;
        shape.kind = ShapePiece::Kind::Polygon;
        shape.polygon = *piece;
        out.push_back(shape);
    }
}

}  // namespace inkloop::platform
