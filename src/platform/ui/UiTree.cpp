/*
 * Turns the object tree under a canvas into nodes that carry a rectangle, a map to screen pixels,
 * and the opacity and pointer flags inherited from above. RootNode starts from the canvas viewport
 * and ChildNode derives each further node from its parent's, so a node is only right when built
 * from the top down. Walk does this for a whole canvas, depth first, and NodeOf for the single
 * path to one object, with the same two helpers. Nothing is cached: each call reads the components
 * as they are.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"

namespace inkloop::platform {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// What the object's own components do to what its parent passed down.
void ApplyGroupAndElement(UiNode& node, SceneObject& object, bool& hidden) {
    hidden = false;
    if (auto group = object.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
        // Opacities multiply, so 0.5 under 0.5 is 0.25, while the flags can only be switched off
        // on the way down: a child cannot regain what a group above denied.
        node.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        node.interactable = node.interactable && group->interactable;
        node.receivesPointer = node.receivesPointer && group->blocksRaycasts;
    }
    if (auto element = object.GetComponent<UIElement>(); element && element->IsEnabled()) {
        node.alpha *= element->VisualAlpha();
        // IsShown turns false as soon as a hide begins, IsVisible only when it ends, so a hiding
        // element is still drawn but takes no pointer.
        node.receivesPointer = node.receivesPointer && element->IsShown();
        hidden = !element->IsVisible();
    }
}

UiNode RootNode(Canvas& canvas, bool& hidden) {
    const float s = canvas.ScaleFactor();
    const Rect area = canvas.PixelRect();
    UiNode node;
    node.object = &canvas.GetObject();
    // A viewport of 1280 by 720 at the origin with factor 2 is 640 by 360 canvas units. The offset
    // is then (0, 720), so canvas point (0, 0) lands on the bottom-left pixel corner and (640,
    // 360) on (1280, 0). The factor must not be 0.
    node.rect = {0.0f, 0.0f, area.width / s, area.height / s};
    node.scale = {s, -s};
    // Canvas units grow upwards from the viewport's bottom-left corner.
    node.offset = {area.x, area.y + area.height};
    ApplyGroupAndElement(node, canvas.GetObject(), hidden);
    return node;
}

UiNode ChildNode(const UiNode& parent, SceneObject& object, bool& hidden) {
    // Copying the parent passes on its opacity and flags, and its rectangle too, which an object
    // without a UiRect keeps.
    UiNode node = parent;
    node.object = &object;
    Vec2 pivotPoint = parent.rect.Center();
    if (auto rect = object.GetComponent<UiRect>()) {
        node.rect = rect->RectIn(parent.rect);
        pivotPoint = node.rect.Min() + Mul(rect->pivot, node.rect.Size());
    } else {
        pivotPoint = node.rect.Center();
    }
    const Vec3 local = object.GetTransform().LocalScale();
    float factor = 1.0f;
    if (auto element = object.GetComponent<UIElement>(); element && element->IsEnabled()) {
        factor *= element->VisualScale();
    }
    if (auto button = object.GetComponent<Button>()) {
        factor *= button->PressScale();
    }
    // Scaling about the pivot: q -> pivot + (q - pivot) * s, then the parent's map.
    const Vec2 s{local.x * factor, local.y * factor};
    // With a parent offset of 0 and scale of 1, a pivot at x 100 and s 0.5 give offset 50 and
    // scale 0.5: the pivot stays at 100, and a left edge at 60 moves to 80. The rectangle itself
    // stays unscaled, so children lay out in plain canvas units and are scaled through this map.
    node.offset = parent.offset + Mul(parent.scale, Mul(pivotPoint, Vec2{1.0f - s.x, 1.0f - s.y}));
    node.scale = Mul(parent.scale, s);
    ApplyGroupAndElement(node, object, hidden);
    return node;
}

void WalkFrom(const UiNode& node, const std::function<bool(const UiNode&)>& visit) {
    if (!visit(node)) {
        return;
    }
    const auto& children = node.object->Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = *children[i];
        // ActiveSelf is enough here, because the descent has already passed over inactive parents.
        if (child.IsDestroyed() || !child.ActiveSelf()) {
            continue;
        }
        bool hidden = false;
        const UiNode childNode = ChildNode(node, child, hidden);
        if (!hidden) {
            WalkFrom(childNode, visit);
        }
    }
}
}  // namespace

Rect UiNode::ScreenRect() const {
    const Vec2 a = ToScreen(rect.Min());
    const Vec2 b = ToScreen(rect.Max());
    // The y flip, or a negative local scale, can swap the corners, so the smaller coordinate
    // becomes the origin and the size stays positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Taken from the vertical scale alone, which is normally negative because of the y flip.
float UiNode::PixelScale() const { return std::fabs(scale.y); }

std::vector<Ref<Canvas>> UiTree::Canvases(const Scene& scene) {
    std::vector<Ref<Canvas>> canvases = scene.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c->IsActiveAndEnabled() || !c->IsOverlayRoot(); });
    // A stable sort keeps canvases of equal sortingOrder in the order the scene returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void UiTree::Walk(Canvas& canvas, const std::function<bool(const UiNode&)>& visit) {
    bool hidden = false;
    const UiNode root = RootNode(canvas, hidden);
    if (!hidden) {
        WalkFrom(root, visit);
    }
}

std::optional<UiNode> UiTree::NodeOf(SceneObject& object) {
    std::vector<SceneObject*> path;
    Canvas* canvas = nullptr;
    for (SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        if (auto found = at->GetComponent<Canvas>(); found && found->IsOverlayRoot()) {
            canvas = found.Get();
            break;
        }
        // Collected from the object upwards and replayed in reverse below. The canvas object is
        // left out because RootNode covers it; asking for the canvas itself gives an empty path
        // and the root node.
        path.push_back(at);
    }
    if (canvas == nullptr) {
        return std::nullopt;
    }
    bool hidden = false;
    UiNode node = RootNode(*canvas, hidden);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        node = ChildNode(node, **it, hidden);
    }
    return node;
}

}  // namespace inkloop::platform
