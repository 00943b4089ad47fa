/*
 * Draws a picture on a quad whose corners go from the object's local space to the world and on to
 * screen pixels, so it follows both object and camera.
 */
#include "platform/render/OverlaySprite.h"

#include <array>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"

namespace inkloop::platform {

void OverlaySprite::DrawOverlay(Painter& painter) {
    if (color.a <= 0.0f || sprite.empty()) {
        return;
    }
    // Looked up at each draw, so a change of main camera takes effect at once.
    Ref<Camera> camera = Camera::Main(GetScene());
    if (!camera) {
        return;
    }
    const Transform& transform = GetObject().GetTransform();
    const Vec2 h = size * 0.5f;
    const auto corner = [&](float x, float y) { return camera->WorldToScreen(transform.TransformPoint({x, y, 0.0f})); };
    // Local y points up, so +h.y is the top; DrawPicture relies on this corner order.
    const std::array<Vec2, 4> corners{corner(-h.x, h.y), corner(h.x, h.y), corner(h.x, -h.y), corner(-h.x, -h.y)};
    (void)painter.DrawPicture(sprite, corners, color);
}

void OverlaySprite::DeclareFields(FieldSet<OverlaySprite>& fields) {
    fields.Add("sprite", &OverlaySprite::sprite).NamesSprite()
        .Add("size", &OverlaySprite::size)
        .Add("color", &OverlaySprite::color)
        .Add("sortingOrder", &OverlaySprite::sortingOrder);
}

}  // namespace inkloop::platform
