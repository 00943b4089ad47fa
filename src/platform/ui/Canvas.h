#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenOverlay.h"

namespace inkloop::platform {

// The root of an interface tree, covering the whole screen. The interface is
// laid out in canvas units for a screen of referenceResolution and scaled to
// the real screen: by its width (matchWidthOrHeight 0), its height (1) or a
// blend of the two in between. Drawn by the RenderSystem after the world.
class Canvas final : public ScreenOverlay {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    [[nodiscard]] float ScaleFactor() const;
    // The screen in canvas units.
    [[nodiscard]] Vec2 Size() const;

    [[nodiscard]] int OverlayOrder() const override { return sortingOrder; }
    [[nodiscard]] bool IsOverlayRoot() const override;
    void DrawOverlay(Painter& painter) override;

    static void DeclareFields(FieldSet<Canvas>& fields);
};

}  // namespace inkloop::platform
