#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/ScreenOverlay.h"

namespace inkloop::platform {

// The root of an interface tree, covering its viewport: the whole screen
// unless set, or a part of it (a play column in a wide window). The interface
// is laid out in canvas units for a screen of referenceResolution and scaled
// to the viewport: by its width (matchWidthOrHeight 0), its height (1) or a
// blend of the two in between. Drawn by the RenderSystem after the world.
class Canvas final : public ScreenOverlay {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    // The viewport as fractions of the screen, from its top-left corner.
    [[nodiscard]] Rect Viewport() const { return viewport; }
    void SetViewport(Rect fractions) { viewport = fractions; }
    // The viewport in screen pixels.
    [[nodiscard]] Rect PixelRect() const;

    // Screen pixels per canvas unit.
    [[nodiscard]] float ScaleFactor() const;
    // The viewport in canvas units.
    [[nodiscard]] Vec2 Size() const;

    [[nodiscard]] int OverlayOrder() const override { return sortingOrder; }
    [[nodiscard]] bool IsOverlayRoot() const override;
    void DrawOverlay(Painter& painter) override;

    static void DeclareFields(FieldSet<Canvas>& fields);

private:
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace inkloop::platform
