#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Affine.h"
#include "platform/core/Component.h"
#include "platform/render/Aabb.h"

namespace inkloop::platform {

class Camera;
class Painter;

// A component drawn in the world by every camera whose culling mask has its
// object's layer. Renderers draw in rising sortingOrder; within one order,
// the farther (larger z) first, then in scene order.
class Renderer : public Component {
public:
    int sortingOrder = 0;

    // Where it is drawn, in world units.
    [[nodiscard]] virtual Aabb Bounds() const = 0;
    virtual void Render(Painter& painter, const Camera& camera) = 0;

protected:
    // The "sortingOrder" field of every renderer type.
    template <class T>
    static void DeclareRendererFields(FieldSet<T>& fields) {
        fields.Add("sortingOrder", static_cast<int T::*>(&Renderer::sortingOrder));
    }
    // Screen pixels of a point in this object's local space.
    [[nodiscard]] static Vec2 LocalToScreen(const Camera& camera, const Affine& localToWorld, Vec2 local);
};

}  // namespace inkloop::platform
