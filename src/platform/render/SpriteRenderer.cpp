/*
 * Draws an object as a picture, or as a filled shape when it has no picture or the painter does
 * not draw it. Geometry starts in local units around the object's origin, goes through the
 * transform's matrix and then through LocalToScreen, so the painter only gets screen points.
 * Render decides between picture and shape, and RenderShape picks the cheapest painter call that
 * still gives the right outline.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/ShapeOutline.h"

namespace inkloop::platform {

// Uses all four corners, because under a turn any of them can be the outermost. The box follows
// size alone, so a circle reports its enclosing square.
Aabb SpriteRenderer::Bounds() const {
    const Affine m = GetTransform().LocalToWorldMatrix();
    const Vec2 h = size * 0.5f;
    Aabb box = Aabb::At(m.ApplyPoint({-h.x, -h.y, 0.0f}));
    box.Encapsulate(m.ApplyPoint({h.x, -h.y, 0.0f}));
    box.Encapsulate(m.ApplyPoint({h.x, h.y, 0.0f}));
    box.Encapsulate(m.ApplyPoint({-h.x, h.y, 0.0f}));
    return box;
}

void SpriteRenderer::Render(Painter& painter, const Camera& camera) {
    // Only an exact zero size is dropped; a negative one goes on and mirrors the corners.
    if (color.a <= 0.0f || size.x == 0.0f || size.y == 0.0f) {
        return;
    }
    const Affine m = GetTransform().LocalToWorldMatrix();
    if (!sprite.empty()) {
        const Vec2 h = size * 0.5f;
        // Corners run round the rectangle from (-x, +y), in local space before any turn.
        const std::array<Vec2, 4> corners{LocalToScreen(camera, m, {-h.x, h.y}), LocalToScreen(camera, m, {h.x, h.y}),
                                          LocalToScreen(camera, m, {h.x, -h.y}), LocalToScreen(camera, m, {-h.x, -h.y})};
        // A false answer falls through to the shape, so a missing picture still leaves something
        // visible.
        if (painter.DrawPicture(sprite, corners, color)) {
            return;
        }
    }
    RenderShape(painter, camera, m);
}

void SpriteRenderer::RenderShape(Painter& painter, const Camera& camera, const Affine& localToWorld) const {
    const Vec2 h = size * 0.5f;
    // How many pixels one local unit covers, for the number of segments.
    const Vec2 origin = LocalToScreen(camera, localToWorld, {0, 0});
    // Subtracting the projected origin leaves only scale and turn, and the length then drops the
    // turn.
    const float pixelsX = (LocalToScreen(camera, localToWorld, {1, 0}) - origin).Magnitude();
    const float pixelsY = (LocalToScreen(camera, localToWorld, {0, 1}) - origin).Magnitude();
    // The larger axis sets the detail, so a shape stretched one way stays smooth along its long
    // side.
    const float pixels = std::max(pixelsX, pixelsY);
    std::vector<Vec2> outline;
    switch (shape) {
        case SpriteShape::Box: outline = ShapeOutline::Box(h); break;
        case SpriteShape::Circle: {
            // Upright ellipses and circles at any turn go to the painter whole.
            const Vec2 across = LocalToScreen(camera, localToWorld, {h.x, 0}) - origin;
            const Vec2 up = LocalToScreen(camera, localToWorld, {0, h.y}) - origin;
            const float a = across.Magnitude();
            const float b = up.Magnitude();
            // Tolerances are relative: with a = 200 pixels, across may lean by 0.2 pixels and
            // still count as upright.
            const bool upright = std::fabs(across.y) <= 1e-3f * a && std::fabs(up.x) <= 1e-3f * b;
            // Equal radii look the same at any turn: a = b = 50 at 45 degrees is not upright but
            // is still filled whole, while 80 by 40 at 30 degrees needs the outline below.
            if (upright || std::fabs(a - b) <= 1e-3f * std::max(a, b)) {
                painter.FillEllipse(origin, upright ? Vec2{a, b} : Vec2{a, a}, color);
                return;
            }
            outline = ShapeOutline::Ellipse(h, ShapeOutline::SegmentsFor(std::max(h.x, h.y) * pixels));
            break;
        }
        case SpriteShape::RoundedBox: {
            // The segment count is for a full circle, so each corner gets a quarter: 32 gives 8,
            // while 6 gives 1 and is raised to 2.
            const int perCorner = std::max(ShapeOutline::SegmentsFor(cornerRadius * pixels) / 4, 2);
            outline = ShapeOutline::RoundedBox({std::fabs(h.x), std::fabs(h.y)}, cornerRadius, perCorner);
            break;
        }
    }
    for (Vec2& point : outline) {
        // Converted last, so that turn and uneven scale act on the finished local outline.
        point = LocalToScreen(camera, localToWorld, point);
    }
    painter.FillTriangulated(outline, {}, color);
}

void SpriteRenderer::DeclareFields(FieldSet<SpriteRenderer>& fields) {
    fields.Add("color", &SpriteRenderer::color)
        .Add("size", &SpriteRenderer::size)
        .Add("sprite", &SpriteRenderer::sprite).NamesSprite()
        .Add("cornerRadius", &SpriteRenderer::cornerRadius);
    fields.AddCustom("shape", [](SpriteRenderer& renderer, std::string_view text, const FieldContext&,
                                 std::string& error) {
        if (text == "box") {
            renderer.shape = SpriteShape::Box;
        } else if (text == "circle") {
            renderer.shape = SpriteShape::Circle;
        } else if (text == "roundedBox") {
            renderer.shape = SpriteShape::RoundedBox;
        } else {
            // An unknown word leaves the shape as it was and reports the accepted names.
            error = "shape is box, circle or roundedBox, not '" + std::string(text) + "'";
            return false;
        }
        return true;
    });
    DeclareRendererFields(fields);
}

}  // namespace inkloop::platform
