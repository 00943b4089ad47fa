#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace inkloop::platform {

// The rectangle of an interface object inside its parent's, in canvas units
// (x right, y up, origin at the bottom-left of the canvas). The anchors are
// fractions of the parent's rectangle; where they meet, the rectangle's size
// is sizeDelta, and where they spread, the spread plus sizeDelta. The pivot
// (fractions of the rectangle itself) sits anchoredPosition away from the
// anchors' point and is the centre of scaling. An object under a canvas
// without a UiRect fills its parent. Of the object's Transform only the local
// scale counts (x and y, about the pivot); move interface objects through
// anchoredPosition.
class UiRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    // This rectangle inside a parent's rectangle (canvas units).
    [[nodiscard]] Rect RectIn(const Rect& parent) const;
    // Where the rectangle is on its canvas now, scales left out; the whole
    // canvas-less rectangle of its own size when it is not under a canvas.
    [[nodiscard]] Rect CanvasRect() const;
    // Where it is drawn on the screen, in pixels (see Screen), scales included.
    [[nodiscard]] Rect ScreenRect() const;
    [[nodiscard]] Vec2 Size() const { return CanvasRect().Size(); }

    static void DeclareFields(FieldSet<UiRect>& fields);
};

}  // namespace inkloop::platform
