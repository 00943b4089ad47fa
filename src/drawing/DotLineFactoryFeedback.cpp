// The controller's feedback under the pointer: the pencil that follows it and
// swings faster the faster the player draws, and the magnifier shown over a
// forbidden spot or a resting finger.
#include <algorithm>

#include "drawing/DotLineFactory.h"
#include "game/GameGlobalStatic.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/PointerSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace inkloop {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float PENCIL_Z = -0.8f;
constexpr float PENCIL_SWING_DEGREES = -10.0f;
constexpr float MIN_SWING_SPEED = 15.0f;
constexpr float MAX_SWING_SPEED = 20.0f;
constexpr float MAGNIFY_Z = -100.0f;
// The magnifier's view stays this far below the top of the camera's view.
constexpr float MAGNIFY_TOP_MARGIN = 0.5f;

}  // namespace

Vec2 DotLineFactory::PointerWorldPosition() const {
    const Vec2 screen = inputManager != nullptr ? inputManager->Position() : Vec2{};
    return mainCamera ? mainCamera->ScreenToWorld(screen).XY() : screen;
}

void DotLineFactory::InitMagnifyValues() {
    if (mainCamera) {
        magnifyCompareY = mainCamera->OrthographicSize() - MAGNIFY_TOP_MARGIN;
    }
    if (!magnifyView) {
        return;
    }
    if (platform::Transform* circle = magnifyView->Find("MagnifyCircle")) {
        if (auto shape = circle->GetObject().GetComponent<platform::Renderer>()) {
            magnifyViewHalfSize = shape->Bounds().Size().x * 0.5f;
        }
    }
}

void DotLineFactory::ShowPencilAt() {
    if (GameGlobalStatic::gameState != GAME_STATE::BEGIN || !hasTouched || !pencil) {
        return;
    }
    const Vec2 w = PointerWorldPosition();
    pencil->SetPosition({w.x, w.y, PENCIL_Z});
    pencil->SetLocalEulerAngles({0.0f, 0.0f, pencilRotateBase + pencilRotateRatio * PENCIL_SWING_DEGREES});
    if (!pencil->GetObject().ActiveSelf()) {
        pencil->GetObject().SetActive(true);
    }
}

platform::Routine DotLineFactory::PlayPencilAnim() {
    while (GameGlobalStatic::gameState == GAME_STATE::BEGIN) {
        if (hasTouched) {
            pencilRotateRatio = minimum + (maximum - minimum) * std::clamp(pencilT, 0.0f, 1.0f);
            // A fixed amount a frame, scaled by the physics step rather than the frame time.
            pencilT += pencilRotateSpeed * GetScene().GetTime().FixedDeltaTime();
            if (pencilT > 1.0f) {
                pencilT = 0.0f;
                std::swap(minimum, maximum);
            }
        }
        co_await platform::WaitEndOfFrame();
    }
}

void DotLineFactory::UpdatePencilSpeed(int count) {
    pencilRotateSpeed = std::min(MAX_SWING_SPEED, std::max(MIN_SWING_SPEED, static_cast<float>(count)));
}

void DotLineFactory::ToggleMagnify(bool enabled) {
    if (enabled) {
        UpdateMagnify();
    }
    if (magnify) {
        magnify->SetActive(enabled);
    }
}

void DotLineFactory::UpdateMagnify() {
    const Vec2 w = PointerWorldPosition();
    magnifyViewY = std::min(w.y + magnifyViewHalfSize, magnifyCompareY);
    if (magnify) {
        magnify->GetTransform().SetPosition({w.x, w.y, MAGNIFY_Z});
    }
    if (magnifyView) {
        magnifyView->SetPosition({w.x, magnifyViewY, MAGNIFY_Z});
    }
}

}  // namespace inkloop
