/*
 * Fits the camera, the interface canvases and the shared view size to the screen. FitScreen does
 * the arithmetic, and Adapt applies its result to the camera and canvases, the globals and the
 * path graph. Adapt runs on creation, at start and whenever OnFrame sees a new screen size. The
 * notch shift is separate and is applied once, on creation.
 */
#include "ui/Adapter.h"

#include "game/GameGlobalStatic.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTree.h"
#include "world/Helper.h"
#include "world/PathGraphRequests.h"

namespace inkloop {

void Adapter::DeclareFields(platform::FieldSet<Adapter>& fields) {
    fields.Add("gameRT", &Adapter::gameRT)
        .Add("coinRT", &Adapter::coinRT)
        .Add("headerRT", &Adapter::headerRT)
        .Add("storeRT", &Adapter::storeRT);
}

Adapter::Fit Adapter::FitScreen(int width, int height, float visibleWidth) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float playAspect = visibleWidth / PLAY_HEIGHT;
    Fit fit;
    fit.halfWidth = visibleWidth / 2.0f;
    // On a narrow screen the width is kept and the height grows: a visible width of 10 at aspect
    // 0.5 gives half sizes of 5 and 10. The height passed in must not be 0.
    if (aspect <= playAspect) {
        fit.halfHeight = visibleWidth / (2.0f * aspect);
        return fit;
    }
    fit.halfHeight = PLAY_HEIGHT / 2.0f;
    // On a wider screen the height is kept and the view becomes a centred column: a play aspect of
    // 0.5 on a screen of aspect 2 takes 0.25 of the width, starting at 0.375.
    const float columnWidth = playAspect / aspect;
    fit.viewport = {(1.0f - columnWidth) / 2.0f, 0.0f, columnWidth, 1.0f};
    return fit;
}

platform::Rect Adapter::PlayColumnPixels(int width, int height) {
    // Uses FitScreen's default visible width, not the devWidth that Adapt passes. A column
    // starting at 0.375 and 0.25 wide is 250 pixels from x 375 on a screen 1000 wide.
    const platform::Rect viewport = FitScreen(width, height).viewport;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

void Adapter::OnCreate() {
    Adapt();
    const platform::Rect safe = platform::Screen::SafeArea();
    const bool mobile =
        Helper::IsMobile(platform::Screen::Dpi(), platform::Screen::Width(), platform::Screen::Height());
    // A safe area shorter than the screen means part of the height is cut off. The shift is
    // subtracted from the current positions, so a second call would move them again; that is why
    // it is not part of Adapt.
    if (mobile && safe.height < static_cast<float>(platform::Screen::Height())) {
        AdapterFullScreen();
    }
}

// The interface canvases may wake after this camera: fit them again once
// the whole scene is up.
void Adapter::OnStart() { Adapt(); }

void Adapter::OnFrame() {
    if (platform::Screen::Width() != adaptedWidth || platform::Screen::Height() != adaptedHeight) {
        Adapt();
    }
}

void Adapter::OnDestroy() {
    gameRT.Reset();
    coinRT.Reset();
    headerRT.Reset();
    storeRT.Reset();
}

void Adapter::Adapt() {
    // Recorded first, so OnFrame stays quiet until the size changes again.
    adaptedWidth = platform::Screen::Width();
    adaptedHeight = platform::Screen::Height();
    const Fit fit = FitScreen(adaptedWidth, adaptedHeight, devWidth);
    // This must be read before the globals are overwritten below. Equal inputs give equal floats,
    // so the exact comparison holds, and the repeat in OnStart does not send the path graph the
    // same bounds again.
    const bool worldChanged =
        fit.halfHeight != GameGlobalStatic::viewHalfHeight || fit.halfWidth != GameGlobalStatic::viewHalfWidth;
    GameGlobalStatic::viewHalfHeight = fit.halfHeight;
    GameGlobalStatic::viewHalfWidth = fit.halfWidth;
    if (auto camera = GetComponent<platform::Camera>()) {
        camera->SetOrthographicSize(fit.halfHeight);
        camera->SetViewport(fit.viewport);
    }
    for (const auto& canvas : platform::UiTree::Canvases(GetScene())) {
        canvas->SetViewport(fit.viewport);
    }
    if (worldChanged) {
        // The bounds go in as left, right, bottom, top around a world centre of 0.
        PathGraphRequests::SetVisibleWorld({-fit.halfWidth, fit.halfWidth, -fit.halfHeight, fit.halfHeight});
    }
}

namespace {

// Whether the rectangle lies inside one of the others, which carries it along.
bool InsideAnother(const platform::UiRect& rect, std::initializer_list<const platform::Ref<platform::UiRect>*> rects) {
    // Starts at the parent, so a rectangle never counts as lying inside itself; unset references
    // are skipped.
    for (const platform::SceneObject* above = rect.GetObject().Parent(); above != nullptr; above = above->Parent()) {
        for (const auto* other : rects) {
            if (*other && &(*other)->GetObject() == above) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Each rectangle clears the notch by the same distance: one that sits inside
// another of them moves with it and is not moved again.
void Adapter::AdapterFullScreen() {
    const std::initializer_list<const platform::Ref<platform::UiRect>*> rects = {&gameRT, &headerRT, &coinRT, &storeRT};
    for (const auto* rect : rects) {
        // Canvas y grows upwards, so subtracting moves the rectangle down. The test looks only at
        // the hierarchy, not at what has already moved, so the order of the list does not matter.
        if (*rect && !InsideAnother(**rect, rects)) {
            (*rect)->anchoredPosition.y -= NOTCH_SHIFT;
        }
    }
}

}  // namespace inkloop
