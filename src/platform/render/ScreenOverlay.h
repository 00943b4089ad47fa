#pragma once

#include "platform/core/Component.h"

namespace inkloop::platform {

class Painter;

// A component that draws in screen pixels over the world, after every camera:
// the interface's canvases. Overlays draw in rising OverlayOrder, then in
// scene order; an overlay inside another (a nested canvas) is drawn by the
// outer one and says so through IsOverlayRoot.
class ScreenOverlay : public Component {
public:
    [[nodiscard]] virtual int OverlayOrder() const { return 0; }
    [[nodiscard]] virtual bool IsOverlayRoot() const { return true; }
    virtual void DrawOverlay(Painter& painter) = 0;
};

}  // namespace inkloop::platform
