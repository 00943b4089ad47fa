#pragma once

#include <string>

#include "platform/content/FieldSet.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenOverlay.h"

namespace inkloop::platform {

// A picture placed in the world (its object's world position and scale, seen
// through the main camera) but drawn over the interface, like a thing that
// flies across a panel towards a counter. size is in local world units.
class OverlaySprite final : public ScreenOverlay {
public:
    std::string sprite;
    Vec2 size{1.0f, 1.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int sortingOrder = 10;

    [[nodiscard]] int OverlayOrder() const override { return sortingOrder; }
    void DrawOverlay(Painter& painter) override;

    static void DeclareFields(FieldSet<OverlaySprite>& fields);
};

}  // namespace inkloop::platform
