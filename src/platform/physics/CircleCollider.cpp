/*
 * Keeps a circle round under an uneven scale: the bounds and the physics piece both multiply the
 * radius by the longer of the two mapped axes. The bounds use the world transform, the piece the
 * map into the body's frame.
 */
#include "platform/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ContentLimits.h"
#include "platform/core/Transform.h"

namespace inkloop::platform {

namespace {

// The larger stretch of the map's two axes in the plane.
float PlaneScale(const Affine& map) {
    const Vec2 x = map.ApplyVector({1.0f, 0.0f, 0.0f}).XY();
    const Vec2 y = map.ApplyVector({0.0f, 1.0f, 0.0f}).XY();
    // With axes stretched to lengths 2 and 3 the result is 3, so a radius of 0.5 becomes 1.5.
    return std::max(x.Magnitude(), y.Magnitude());
}

}  // namespace

void CircleCollider::DeclareFields(FieldSet<CircleCollider>& fields) {
    DeclareColliderFields(fields);
    fields.AddCustom("radius", [](CircleCollider& target, std::string_view text, const FieldContext& context,
                                  std::string& error) {
        float value = 0.0f;
        if (!field::Parse(text, value, context, error)) {
            return false;
        }
        target.SetRadius(value);
        return true;
    }).Within(0.0, ContentLimits::WORLD_EXTENT);
}

void CircleCollider::SetRadius(float value) {
    if (radius == value) {
        return;
    }
    radius = value;
    MarkShapeDirty();
}

WorldBounds CircleCollider::Bounds() const {
    const Affine world = GetTransform().LocalToWorldMatrix();
    const Vec2 center = world.ApplyPoint(Offset()).XY();
    // A negative radius would swap the minimum and maximum of the box, hence the absolute value.
    const float r = std::fabs(radius) * PlaneScale(world);
    return {{center.x - r, center.y - r}, {center.x + r, center.y + r}};
}

void CircleCollider::BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const {
    const float r = radius * PlaneScale(toBody);
    // Written as a negation so that NaN, which fails every ordered comparison, is turned away as
    // well as zero and negative radii.
    if (!(r > 0.0f) || !std::isfinite(r)) {
        return;  // no area: nothing to touch
    }
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Circle;
    piece.center = toBody.ApplyPoint(Offset()).XY();
    piece.radius = r;
    out.push_back(piece);
}

}  // namespace inkloop::platform
