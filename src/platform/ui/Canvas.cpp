/*
 * Sizes an interface tree to its part of the screen and draws it. PixelRect turns the fractional
 * viewport into pixels, ScaleFactor compares that with the reference resolution, and Size divides
 * by the factor to give canvas units. All are computed on each call, so they follow a resized
 * screen.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace inkloop::platform {

Rect Canvas::PixelRect() const {
    const auto w = static_cast<float>(Screen::Width());
    const auto h = static_cast<float>(Screen::Height());
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Canvas::ScaleFactor() const {
    // Blending in log space keeps a screen twice as wide and half as tall at scale 1.
    const Rect area = PixelRect();
    // The floor of 1 keeps both logarithms finite for an empty viewport or reference.
    const float byWidth = std::log(std::max(area.width, 1.0f) / std::max(referenceResolution.x, 1.0f));
    const float byHeight = std::log(std::max(area.height, 1.0f) / std::max(referenceResolution.y, 1.0f));
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 1080 by 1920 reference and a 2160 by 1920 area, match 0 gives 2, match 1 gives 1 and
    // 0.5 gives about 1.41.
    return std::exp(byWidth + (byHeight - byWidth) * match);
}

Vec2 Canvas::Size() const {
    const float s = ScaleFactor();
    const Rect area = PixelRect();
    return {area.width / s, area.height / s};
}

// A canvas nested under another is not a root.
bool Canvas::IsOverlayRoot() const {
    for (SceneObject* at = GetObject().Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::DrawOverlay(Painter& painter) {
    UiTree::Walk(*this, [&painter](const UiNode& node) {
        if (node.alpha <= 0.002f) {
            return false;  // nothing below can show through
        }
        // Image before text, so a label on the same object lies over its picture.
        if (auto image = node.object->GetComponent<Image>(); image && image->IsEnabled()) {
            image->Draw(painter, node);
        }
        if (auto text = node.object->GetComponent<Text>(); text && text->IsEnabled()) {
            text->Draw(painter, node);
        }
        return true;
    });
}

void Canvas::DeclareFields(FieldSet<Canvas>& fields) {
    fields.Add("referenceResolution", &Canvas::referenceResolution)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Add("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace inkloop::platform
