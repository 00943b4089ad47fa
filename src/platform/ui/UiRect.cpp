/*
 * Works out where an interface rectangle lies, from its anchors, pivot, offset and size. RectIn is
 * the pure calculation, used for each object with a UiRect in the canvas walk; the other two
 * queries ask UiTree for the object's node at every call, so they follow changes at once.
 */
#include "platform/ui/UiRect.h"

#include "platform/ui/UiTree.h"

namespace inkloop::platform {

Rect UiRect::RectIn(const Rect& parent) const {
    const Vec2 low{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vec2 high{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // In a parent of 800 by 600 at the origin, anchors spread from 0 to 1 with a sizeDelta of -20
    // give 780 by 580; with a centred pivot and no offset the result starts at (10, 10).
    const Vec2 size = (high - low) + sizeDelta;
    const Vec2 anchorPoint{low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y};
    const Vec2 pivotPoint = anchorPoint + anchoredPosition;
    return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

Rect UiRect::CanvasRect() const {
    if (auto node = UiTree::NodeOf(GetObject())) {
        return node->rect;
    }
    return RectIn(Rect{});
}

Rect UiRect::ScreenRect() const {
    if (auto node = UiTree::NodeOf(GetObject())) {
        return node->ScreenRect();
    }
    return {};
}

void UiRect::DeclareFields(FieldSet<UiRect>& fields) {
    fields.Add("anchorMin", &UiRect::anchorMin)
        .Add("anchorMax", &UiRect::anchorMax)
        .Add("pivot", &UiRect::pivot)
        .Add("anchoredPosition", &UiRect::anchoredPosition)
        .Add("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace inkloop::platform
