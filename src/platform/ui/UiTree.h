#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Rect.h"

namespace inkloop::platform {

class Canvas;
class Scene;
class SceneObject;

// One interface object as the walk of its canvas sees it.
struct UiNode {
    SceneObject* object = nullptr;
    // Its rectangle in canvas units, scales left out.
    Rect rect;
    // Canvas units to screen pixels for this object, its own scale about its
    // pivot included: pixel = offset + scale * point (scale.y < 0: y flips).
    Vec2 scale;
    Vec2 offset;
    // The product of the canvas groups' and showing elements' opacities above it.
    float alpha = 1.0f;
    // Every canvas group above allows interaction.
    bool interactable = true;
    // No canvas group above lets pointers through, and no element above is hidden or hiding.
    bool receivesPointer = true;

    [[nodiscard]] Vec2 ToScreen(Vec2 canvasPoint) const {
        return {offset.x + scale.x * canvasPoint.x, offset.y + scale.y * canvasPoint.y};
    }
    [[nodiscard]] Rect ScreenRect() const;
    // Screen pixels per canvas unit, for font sizes and corner radii.
    [[nodiscard]] float PixelScale() const;
};

// Walks the interface: the root canvases of a scene, each with its active
// objects depth first, parents before children, in the order they are drawn.
// Drawing, hit tests and layout queries share this one walk, so what is hit
// is what is seen.
class UiTree final {
public:
    // Root canvases (no canvas above them) of active objects, by sorting order.
    [[nodiscard]] static std::vector<Ref<Canvas>> Canvases(const Scene& scene);
    // Calls visit for the canvas and its active descendants; visit returns
    // false to skip an object's children. Hidden elements (shown or not,
    // opacity zero) are passed over with their children.
    static void Walk(Canvas& canvas, const std::function<bool(const UiNode&)>& visit);
    // The node of one object; nothing when no canvas is above it or an
    // object on the way is inactive.
    [[nodiscard]] static std::optional<UiNode> NodeOf(SceneObject& object);
};

}  // namespace inkloop::platform
