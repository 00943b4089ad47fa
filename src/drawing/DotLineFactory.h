#pragma once

#include <string>
#include <vector>

#include "game/StorePencilConfig.h"
#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/PointerListener.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {
class Camera;
class LineRenderer;
class PhysicsWorld;
class PointerSource;
class SceneObject;
class Slider;
class Transform;
class UIElement;
}  // namespace inkloop::platform

namespace inkloop {

class DotLine;
class DrawingLine;
class Player;

// The drawing controller: turns pointer strokes into lines with limited ink.
// Every stroke is built twice at once: the drawing stroke (a DrawingLine, the
// band the player sees while drawing) and a hidden magic line (a DotLine of
// one dot per unit of ink). A stroke that closes around free room becomes its
// magic line and a new target for the bird; any other stroke stays as a solid
// body. It also starts each level's drawing, pulses the tip button when the
// player is idle, watches for a lost level once the ink is spent, plays the win
// effects and gives the pencil and magnifier feedback under the pointer.
class DotLineFactory final : public platform::Behaviour, public platform::PointerListener {
public:
    // Returned by the crossing search when the step crosses nothing; callers
    // read any x of NO_CROSSING_LIMIT or more as "no crossing".
    static constexpr float NO_CROSSING = 10000.0f;
    static constexpr float NO_CROSSING_LIMIT = 1000.0f;
    // Distance a ray of the crossing search reports when it hits nothing.
    static constexpr float RAY_MISS = 1000.0f;
    // Real seconds a touch may rest before the magnifier shows.
    static constexpr float MAGNIFY_IDLE_SECONDS = 0.5f;
    // Scaled seconds between the acceptance of a loop and its completion.
    static constexpr float MAGIC_LINE_PAUSE = 0.2f;

    [[nodiscard]] static DotLineFactory* Instance();

    // Scene values and run-time state, in the order of the game's design.
    std::string drawingLRPrefab;  // template of the drawing stroke
    platform::Ref<DrawingLine> _drawingLine;
    std::string winFxPrefab;  // effect spawned on each line at a win
    int dotInterval = 30;     // a closed loop must hold more dots than this
    std::string linePrefab;   // template of the magic line
    platform::Ref<DotLine> currentLine;
    std::vector<platform::Ref<DotLine>> lines;
    platform::BodyType lineRigidBodyType = platform::BodyType::Kinematic;
    float dotGap = 0.05f;  // world units between ink dots
    std::string dotPrefab;
    float pencilRotateBase = 0.0f;  // degrees
    platform::Ref<platform::Slider> progressSlider;
    platform::Ref<platform::Transform> lineParent;
    int useDots = 0;  // ink spent in this level, in dots
    platform::Ref<platform::SceneObject> tmpLine;
    platform::Ref<platform::LineRenderer> tmpLR;
    bool hasTouched = false;
    platform::Ref<Player> player;
    platform::Ref<platform::Camera> mainCamera;
    unsigned disabledDrawLayer = 0;
    float dotRadius = 0.0f;
    float pencilRotateRatio = 0.0f;
    float pencilRotateSpeed = 15.0f;
    platform::Ref<platform::Transform> pencil;
    float pencilT = 0.0f;
    float minimum = -1.0f;
    float maximum = 1.0f;
    bool hasDrawedLine = false;
    platform::Ref<platform::UIElement> tipUIE;
    // Hidden while the pointer is down; two empty slots unless the scene fills them.
    std::vector<platform::Ref<platform::UIElement>> drawingHideUIEs = std::vector<platform::Ref<platform::UIElement>>(2);
    platform::RoutineId tipCoroutine = 0;
    std::vector<platform::Vec2> currLinePoints;
    bool canShowTip = true;      // written by the interface
    float beginTouchTime = 0.0f;  // real seconds
    platform::Ref<platform::SceneObject> magnify;
    platform::Ref<platform::Transform> magnifyView;
    float magnifyCompareY = 0.0f;
    float magnifyViewY = 0.0f;
    float magnifyViewHalfSize = 0.0f;
    std::vector<platform::Vec2> drawingSubPoints;
    int _intersectPointIndex = -1;
    unsigned drawingLineLayer = 0;
    platform::Vec3 succLineTargetPosition;
    bool hasReachDotLimit = false;
    platform::Ref<platform::Transform> outsideTarget;
    float doGameTimeAt = 0.0f;  // real seconds; written by the interface
    platform::PointerSource* inputManager = nullptr;
    int tipScaleLimitCount = 0;
    float inkValue = 1.0f;  // the ink bar: 1 full, 0 spent

    static void DeclareFields(platform::FieldSet<DotLineFactory>& fields);

    [[nodiscard]] float GetUsedInkPercent() const { return (1.0f - inkValue) * 100.0f; }
    // Strokes begun in the current level, and its ink spent in dots (runners' reports).
    [[nodiscard]] int StrokeCount() const { return strokeCount; }
    [[nodiscard]] int UsedInk() const { return useDots; }
    // An accepted loop is waiting for its completion; presses are ignored meanwhile.
    [[nodiscard]] bool IsShowingMagicLine() const { return showingMagicLine; }

    // Pointer drawing and ink.
    void OnPressed(const platform::PointerSample& sample, double time);
    void OnDragged(const platform::PointerSample& sample, double time);
    void OnReleased(const platform::PointerSample& sample, double time);
    [[nodiscard]] platform::Vec2 GetWorldPosFromInput(const platform::PointerSample& sample) const;
    // A screen point inside the part of the screen the main camera draws: the
    // whole screen on a phone, the play column of a window wider than 9:16.
    [[nodiscard]] bool IsInPlayArea(platform::Vec2 screen) const;
    void CheckAndGenNewLine(platform::Vec2 p);
    [[nodiscard]] bool isAvailablePoint(platform::Vec2 p) const;
    void CreateMagicLine(platform::Vec2 p);
    void CreateDrawingLine(platform::Vec2 p);
    void AddLinePoint(platform::Vec2 p);
    bool AddDrawingPoint(platform::Vec2 p);
    [[nodiscard]] platform::Vec2 GetDrawingDirHitPoint(platform::Vec2 a, platform::Vec2 b) const;
    void AddInputPoints(platform::Vec2 c);
    bool ReachedPointsLimit();
    void UpdateLineLife();
    void ReleaseTouch();
    void ToggleActionUIES(bool hide);

    // Line completion and level judging.
    bool CheckIfLineSucceed(platform::Vec2 q);
    void ReleaseCurrentLine(bool isOk);
    platform::Routine ShowMagicLine();
    void InitLevelData();
    void InitVars();
    void InitPlayer();
    void InitPreLines();
    void DoStopAllCorcoutines();
    void InitTipCoroutine();
    platform::Routine CheckAndTip();
    void ResetTipScale();
    void StopTipAdAnim();
    platform::Routine CheckLose();
    [[nodiscard]] bool IsLinesAllStoped() const;
    void CheckLoseOrNot();
    // Runs on the bird, which starts it on reaching the final target.
    platform::Routine DoWinFx();
    void RemovePathObstacles();
    void UpdateBird();
    void UpdateCurrPencil(const StorePencilConfig& pencilConfig);

    // Pencil and magnifier feedback.
    void ShowPencilAt();
    platform::Routine PlayPencilAnim();
    void UpdatePencilSpeed(int count);
    void ToggleMagnify(bool enabled);
    void UpdateMagnify();

    // The pointer source's notifications.
    void OnPointerPress(const platform::PointerSample& sample) override;
    void OnPointerDrag(const platform::PointerSample& sample) override;
    void OnPointerRelease(const platform::PointerSample& sample) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    void InitStaticObjs();
    void InitMagnifyValues();
    void DoAfterStrokeEnded();
    void StartTipPulse();
    [[nodiscard]] bool TipPulseConditionsHold() const;
    [[nodiscard]] bool OverlapsCircle(platform::Vec2 center, float radius, unsigned layerMask) const;
    [[nodiscard]] platform::PhysicsWorld* Physics() const;
    [[nodiscard]] float RealNow() const;
    [[nodiscard]] platform::Vec2 PointerWorldPosition() const;
    void HideHintLine();
    void ShowHintLine(platform::Vec2 from, platform::Vec2 to);
    void DragFromTouchingObstacle(platform::Vec2 last, platform::Vec2 p, platform::Vec2 u,
                                  const platform::RaycastHit& hit);
    void DragIntoObstacle(platform::Vec2 last, platform::Vec2 p, platform::Vec2 u, const platform::RaycastHit& hit);

    static inline DotLineFactory* instance = nullptr;
    int strokeCount = 0;
    bool showingMagicLine = false;
};

}  // namespace inkloop
