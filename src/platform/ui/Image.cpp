/*
 * Draws an interface image in screen pixels from the node that the canvas walk hands it. Draw
 * tries the sprite first and falls back to the built-in shape when there is no sprite or the
 * painter reports that it did not draw it. The fields are read afresh at each draw, so a change to
 * them shows the next time the image is drawn.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/Painter.h"
#include "platform/render/ShapeOutline.h"
#include "platform/ui/UiTree.h"

namespace inkloop::platform {

void Image::Draw(Painter& painter, const UiNode& node) const {
    const platform::Color tint = color.WithAlpha(color.a * node.alpha);
    const Rect box = node.ScreenRect();
    // Boxes under half a pixel on either side are skipped, which also covers an element scaled to
    // nothing by its animation.
    if (tint.a <= 0.0f || box.width < 0.5f || box.height < 0.5f) {
        return;
    }
    if (!sprite.empty()) {
        const std::array<Vec2, 4> corners{Vec2{box.x, box.y}, Vec2{box.x + box.width, box.y},
                                          Vec2{box.x + box.width, box.y + box.height}, Vec2{box.x, box.y + box.height}};
        if (painter.DrawPicture(sprite, corners, tint)) {
            return;
        }
    }
    const Vec2 half = box.Size() * 0.5f;
    std::vector<Vec2> outline;
    switch (shape) {
        case SpriteShape::Box: outline = ShapeOutline::Box(half); break;
        case SpriteShape::Circle: painter.FillEllipse(box.Center(), half, tint); return;
        case SpriteShape::RoundedBox: {
            const float radius = cornerRadius * node.PixelScale();
            // The radius is in pixels by now: 12 canvas units at 1.5 pixels per unit give 18. The
            // last argument is a quarter of the segments for that radius, but at least 2.
            outline = ShapeOutline::RoundedBox(half, radius, std::max(ShapeOutline::SegmentsFor(radius) / 4, 2));
            break;
        }
    }
    const Vec2 centre = box.Center();
    // The outline is built around the origin, so it has to be moved onto the box.
    for (Vec2& p : outline) {
        p += centre;
    }
    painter.FillTriangulated(outline, {}, tint);
}

void Image::DeclareFields(FieldSet<Image>& fields) {
    fields.Add("color", &Image::color)
        .Add("sprite", &Image::sprite).NamesSprite()
        .Add("cornerRadius", &Image::cornerRadius)
        .Add("raycastTarget", &Image::raycastTarget);
    fields.AddCustom("shape", [](Image& image, std::string_view text, const FieldContext&, std::string& error) {
        if (text == "box") {
            image.shape = SpriteShape::Box;
        } else if (text == "circle") {
            image.shape = SpriteShape::Circle;
        } else if (text == "roundedBox") {
            image.shape = SpriteShape::RoundedBox;
        } else {
            // An unknown name leaves the shape as it was.
            error = "shape is box, circle or roundedBox, not '" + std::string(text) + "'";
            return false;
        }
        return true;
    });
}

}  // namespace inkloop::platform
