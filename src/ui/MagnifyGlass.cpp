#include "ui/MagnifyGlass.h"

#include <algorithm>

#include "drawing/DotLineFactory.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace inkloop {

void MagnifyGlass::OnFrame() {
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->UpdateMagnify();
    }
}

// After every behaviour's frame: the magnifier may have been shown or moved
// by the drawing controller in this frame, and the lens must match it when
// the frame is drawn.
void MagnifyGlass::OnLateFrame() { FitLens(); }

void MagnifyGlass::FitLens() {
    if (!lens || !frame) {
        return;
    }
    const platform::Ref<platform::Camera> world = platform::Camera::Main(GetScene());
    if (!world || world == lens) {
        return;
    }
    const platform::Aabb bounds = frame->Bounds();
    const float radius = 0.5f * std::min(bounds.Size().x, bounds.Size().y) * rim;
    const platform::Vec2 centre = world->WorldToScreen(bounds.Center());
    const float pixels = radius * world->PixelsPerUnit();
    const auto width = static_cast<float>(platform::Screen::Width());
    const auto height = static_cast<float>(platform::Screen::Height());
    lens->SetViewport({(centre.x - pixels) / width, (centre.y - pixels) / height, 2.0f * pixels / width,
                       2.0f * pixels / height});
    lens->SetOrthographicSize(std::max(radius / std::max(zoom, 1.0f), 0.01f));
    lens->SetBackgroundColor(world->BackgroundColor());
}

void MagnifyGlass::OnDestroy() {
    lens.Reset();
    frame.Reset();
}

}  // namespace inkloop
