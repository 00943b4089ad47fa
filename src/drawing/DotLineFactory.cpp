// The drawing path of the controller: the pointer, where a stroke may start,
// which dragged points it accepts, the ink dots and their count, and the end
// of a touch. Line completion and level judging are in DotLineFactoryLevel.cpp,
// the pencil and the magnifier in DotLineFactoryFeedback.cpp, the scene values
// and the controller's lifetime in DotLineFactorySetup.cpp.
#include "drawing/DotLineFactory.h"

#include <algorithm>
#include <cmath>

#include "drawing/DrawingLine.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIElement.h"
#include "world/DotLine.h"
#include "world/Helper.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// The angle between two directions in degrees, 0 ... 180; 0 when either has no length.
float AngleDegrees(Vec2 from, Vec2 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float cosine = std::clamp(Vec2::Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * platform::RAD_TO_DEG;
}

// A template made here at the world origin, with no rotation, under parent.
Ref<SceneObject> InstantiateAtOrigin(platform::Scene& scene, const std::string& name, platform::Transform* parent) {
    std::string error;
    auto tmpl = GameContext::Templates().Load(name, error);
    Ref<SceneObject> object;
    if (tmpl) {
        object = tmpl->Instantiate(scene, parent ? &parent->GetObject() : nullptr, Vec3{}, Vec3{}, error);
    }
    if (!object) {
        platform::Log::Error("the drawing cannot create '" + name + "': " + error);
    }
    return object;
}

}  // namespace

platform::PhysicsWorld* DotLineFactory::Physics() const { return GetScene().GetSystem<platform::PhysicsWorld>(); }

float DotLineFactory::RealNow() const { return static_cast<float>(GetScene().GetTime().RealTimeSinceStartup()); }

bool DotLineFactory::OverlapsCircle(Vec2 center, float radius, unsigned layerMask) const {
    platform::PhysicsWorld* physics = Physics();
    return physics != nullptr && static_cast<bool>(physics->OverlapCircle(center, radius, layerMask));
}

void DotLineFactory::OnPointerPress(const platform::PointerSample& sample) { OnPressed(sample, sample.time); }
void DotLineFactory::OnPointerDrag(const platform::PointerSample& sample) { OnDragged(sample, sample.time); }
void DotLineFactory::OnPointerRelease(const platform::PointerSample& sample) { OnReleased(sample, sample.time); }

void DotLineFactory::OnPressed(const platform::PointerSample& sample, double) {
    if (GameGlobalStatic::gameState != GAME_STATE::BEGIN || _drawingLine) {
        return;
    }
    // An accepted loop ends its touch when its pause is over: a press before
    // that would be left without a touch and lock drawing for the level.
    if (showingMagicLine) {
        return;
    }
    const UiRaycast overUi = [](Vec2 screen) {
        const platform::EventSystem* events = platform::EventSystem::Current();
        return events != nullptr && events->IsPointerOverUi(screen);
    };
    const Vec2 pointerScreen = inputManager != nullptr ? inputManager->Position() : sample.position;
    // Beside the play column of a wide window nothing is seen to draw on:
    // a press there starts nothing, as one over the interface does.
    if (Helper::IsClickUI(overUi, pointerScreen) || !IsInPlayArea(pointerScreen) || ReachedPointsLimit()) {
        return;
    }
    doGameTimeAt = RealNow();
    hasTouched = true;
    ToggleActionUIES(true);
    CheckAndGenNewLine(GetWorldPosFromInput(sample));
    if (hasTouched) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayAudioEffect(std::string(Constants::PENCIL_DRAWING), true);
        }
    }
}

Vec2 DotLineFactory::GetWorldPosFromInput(const platform::PointerSample& sample) const {
    return mainCamera ? mainCamera->ScreenToWorld(sample.position).XY() : sample.position;
}

bool DotLineFactory::IsInPlayArea(Vec2 screen) const {
    return !mainCamera || mainCamera->PixelRect().Contains(screen);
}

bool DotLineFactory::isAvailablePoint(Vec2 p) const { return !OverlapsCircle(p, dotRadius, disabledDrawLayer); }

void DotLineFactory::CheckAndGenNewLine(Vec2 p) {
    if (!isAvailablePoint(p)) {
        ToggleMagnify(true);
        return;
    }
    currLinePoints.clear();
    beginTouchTime = RealNow();
    if (ReachedPointsLimit()) {
        return;
    }
    CreateMagicLine(p);
    if (currentLine) {
        CreateDrawingLine(p);
    }
}

void DotLineFactory::CreateMagicLine(Vec2 p) {
    Ref<SceneObject> line = InstantiateAtOrigin(GetScene(), linePrefab, lineParent.Alive());
    currentLine = line ? line->GetComponent<DotLine>() : Ref<DotLine>();
    if (!currentLine) {
        return;
    }
    // Hidden while the stroke is drawn; shown only if it closes into a loop.
    line->SetActive(false);
    AddLinePoint(p);
}

void DotLineFactory::CreateDrawingLine(Vec2 p) {
    Ref<SceneObject> stroke = InstantiateAtOrigin(GetScene(), drawingLRPrefab, lineParent.Alive());
    _drawingLine = stroke ? stroke->GetComponent<DrawingLine>() : Ref<DrawingLine>();
    if (!_drawingLine) {
        return;
    }
    stroke->SetName("DrawingLine_" + std::to_string(lines.size()));
    ++strokeCount;
    AddDrawingPoint(p);
}

void DotLineFactory::AddLinePoint(Vec2 p) {
    if (currentLine) {
        currentLine->AddPoint(Vec3{p.x, p.y, 0.0f});
    }
}

void DotLineFactory::OnDragged(const platform::PointerSample& sample, double) {
    if (!hasTouched) {
        return;
    }
    Vec2 p = GetWorldPosFromInput(sample);
    if (!_drawingLine) {
        if (IsInPlayArea(sample.position)) {
            CheckAndGenNewLine(p);
        }
        return;
    }
    if (!GameGlobalStatic::IsInView(p)) {
        return;
    }
    const Vec2 last = _drawingLine->LastPoint();
    const int n = static_cast<int>((p - last).Magnitude() / dotGap);
    if (n < 1) {
        return;
    }
    beginTouchTime = RealNow();
    // The stroke reaches only as far as the ink left.
    if (useDots + n >= Constants::DOT_COUNT) {
        p = last + (p - last).Normalized() * (static_cast<float>(Constants::DOT_COUNT - useDots) * dotGap);
    }
    platform::PhysicsWorld* physics = Physics();
    const Vec2 toPointer = p - last;
    const float side = 2.0f * dotRadius;
    std::optional<platform::RaycastHit> hit;
    if (physics != nullptr) {
        hit = physics->BoxCast(last, {side, side}, 0.0f, toPointer.Normalized(), toPointer.Magnitude(),
                               disabledDrawLayer);
    }
    if (!hit) {
        HideHintLine();
        AddDrawingPoint(p);
        return;
    }
    const Vec2 u = toPointer.Normalized();
    if (hit->distance <= 0.0f) {
        DragFromTouchingObstacle(last, p, u, *hit);
    } else {
        DragIntoObstacle(last, p, u, *hit);
    }
}

// Blocked on the way: the stroke stops one dot width short of the obstacle
// along the drag, and the hint line runs from there to the pointer.
void DotLineFactory::DragIntoObstacle(Vec2 last, Vec2 p, Vec2 u, const platform::RaycastHit& hit) {
    const float side = 2.0f * dotRadius;
    const Vec2 w = (hit.point - last).Normalized();
    float alpha = AngleDegrees(w, u);
    if (alpha >= 90.0f) {
        alpha -= 90.0f;
    }
    const float s = (hit.point - last).Magnitude() * std::cos(alpha * platform::DEG_TO_RAD) - side;
    const Vec2 c = last + u * std::fabs(s);
    Vec2 start = last;
    if (isAvailablePoint(c)) {
        if (s > 0.0f) {
            start = last + u * s;
        }
        if (AddDrawingPoint(c)) {
            return;
        }
    }
    ShowHintLine(start, p);
}

// The dot-sized box at the stroke's end already touches an obstacle (a drag
// hugging a slanted wall): along or into it the stroke stops where it is;
// away from it, it goes on by at most a dot width a sample until it is clear.
void DotLineFactory::DragFromTouchingObstacle(Vec2 last, Vec2 p, Vec2 u, const platform::RaycastHit& hit) {
    if (Vec2::Dot(u, hit.normal) <= 0.0f) {
        ShowHintLine(last, p);
        return;
    }
    const float side = 2.0f * dotRadius;
    const bool shortStep = (p - last).Magnitude() <= side;
    const Vec2 next = shortStep ? p : last + u * side;
    if (!isAvailablePoint(next)) {
        ShowHintLine(last, p);
        return;
    }
    if (shortStep) {
        HideHintLine();
    }
    if (AddDrawingPoint(next) || shortStep) {
        return;
    }
    ShowHintLine(next, p);
}

void DotLineFactory::ShowHintLine(Vec2 from, Vec2 to) {
    // The point may have spent the last ink and ended the touch.
    if (hasTouched && tmpLR) {
        tmpLR->SetPositionCount(2);
        tmpLR->SetPosition(0, Vec3{from.x, from.y, 0.0f});
        tmpLR->SetPosition(1, Vec3{to.x, to.y, 0.0f});
    }
}

void DotLineFactory::HideHintLine() {
    if (tmpLR) {
        tmpLR->SetPositionCount(0);
    }
}

bool DotLineFactory::AddDrawingPoint(Vec2 p) {
    const float r = dotRadius;
    if (_drawingLine->pointCount() == 0) {
        useDots += 1;
        UpdateLineLife();
        currLinePoints.push_back(p);
    } else {
        const Vec2 last = _drawingLine->LastPoint();
        const Vec2 u = (p - last).Normalized();
        const float d = (p - last).Magnitude();
        if (d < r / 5.0f) {
            return false;
        }
        if (d <= 2.0f * r) {
            // Short step: the probe starts at least r ahead of the newest point,
            // so it meets the stroke only where the pointer nears an older part.
            AddInputPoints(p);
            const float k = d > r ? r : 2.0f * r - d;
            if (OverlapsCircle(p + u * k, r, drawingLineLayer) && CheckIfLineSucceed(p)) {
                _drawingLine->AddPoint(Vec3{p.x, p.y, 0.0f});
                ReleaseCurrentLine(true);
                return true;
            }
        } else {
            // Long step: look for a crossing from 2r ahead, clear of the newest segment.
            const Vec2 h = GetDrawingDirHitPoint(last + u * (2.0f * r), p);
            if (h.x < NO_CROSSING_LIMIT) {
                const Vec2 q = h - u * (r / 2.0f);
                AddInputPoints(q);
                _drawingLine->AddPoint(Vec3{q.x, q.y, 0.0f});
                if (CheckIfLineSucceed(q)) {
                    ReleaseCurrentLine(true);
                    return true;
                }
            }
            AddInputPoints(p);
        }
    }
    _drawingLine->AddPoint(Vec3{p.x, p.y, 0.0f});
    if (ReachedPointsLimit()) {
        ReleaseTouch();
        ReleaseCurrentLine(false);
    }
    return false;
}

Vec2 DotLineFactory::GetDrawingDirHitPoint(Vec2 a, Vec2 b) const {
    const float distance = (b - a).Magnitude();
    const Vec2 u = (b - a).Normalized();
    const Vec2 v = Helper::GetVerticalDir(Vec3{u.x, u.y, 0.0f}).XY();
    const float r = dotRadius;
    platform::PhysicsWorld* physics = Physics();
    if (physics == nullptr) {
        return {NO_CROSSING, NO_CROSSING};
    }
    const auto centre = physics->Raycast(a, u, distance, drawingLineLayer);
    const auto left = physics->Raycast(a + v * r, u, distance, drawingLineLayer);
    const auto right = physics->Raycast(a - v * r, u, distance, drawingLineLayer);
    const float dC = centre ? centre->distance : RAY_MISS;
    const float dL = left ? left->distance : RAY_MISS;
    const float dR = right ? right->distance : RAY_MISS;
    if (!centre && !left && !right) {
        return {NO_CROSSING, NO_CROSSING};
    }
    // Ties go to the centre ray, then the left; side hits move back onto the centre line.
    if (centre && dC <= dL && dC <= dR) {
        return centre->point;
    }
    if (left && dL <= dC && dL <= dR) {
        return left->point - v * r;
    }
    if (right && dR <= dC && dR <= dL) {
        return right->point + v * r;
    }
    return {NO_CROSSING, NO_CROSSING};
}

void DotLineFactory::AddInputPoints(Vec2 c) {
    const Vec2 a = currLinePoints.back();
    const int n = static_cast<int>((c - a).Magnitude() / dotGap);
    if (n <= 0) {
        return;
    }
    UpdatePencilSpeed(n);
    const Vec2 u = (c - a).Normalized();
    // A remainder shorter than dotGap is carried: the next call measures from the last dot.
    for (int i = 1; i <= n; ++i) {
        useDots += 1;
        UpdateLineLife();
        const Vec2 dot = a + (u * static_cast<float>(i)) * dotGap;
        currLinePoints.push_back(dot);
        AddLinePoint(dot);
    }
}

bool DotLineFactory::ReachedPointsLimit() {
    if (useDots < Constants::DOT_COUNT) {
        return false;
    }
    if (!hasReachDotLimit) {
        hasReachDotLimit = true;
        StartRoutine(CheckLose());
    }
    return true;
}

void DotLineFactory::UpdateLineLife() {
    inkValue = 1.0f - static_cast<float>(useDots) / static_cast<float>(Constants::DOT_COUNT);
    if (inkValue < 0.0f) {
        inkValue = 0.0f;  // a stroke may end a few dots past the ink; the bar shows empty
    }
    if (progressSlider) {
        progressSlider->SetValue(inkValue);
    }
}

void DotLineFactory::OnReleased(const platform::PointerSample&, double) {
    if (!hasTouched) {
        return;
    }
    ReleaseTouch();
    if (_drawingLine) {
        ReleaseCurrentLine(false);
    }
}

void DotLineFactory::ReleaseTouch() {
    HideHintLine();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->StopAudioEffect();
    }
    hasTouched = false;
    if (pencil) {
        pencil->GetObject().SetActive(false);
    }
    if (magnify) {
        magnify->SetActive(false);
    }
    ToggleActionUIES(false);
}

void DotLineFactory::ToggleActionUIES(bool hide) {
    for (const auto& element : drawingHideUIEs) {
        if (!element) {
            continue;
        }
        if (hide) {
            element->Hide(true);
        } else {
            element->Show(true);
        }
    }
}

void DotLineFactory::OnFrame() {
    if (hasTouched && RealNow() - beginTouchTime >= MAGNIFY_IDLE_SECONDS) {
        ToggleMagnify(true);
    }
}

void DotLineFactory::OnPhysicsStep() { ShowPencilAt(); }

}  // namespace inkloop
