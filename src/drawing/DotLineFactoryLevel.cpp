// The controller's judging side: the closure test, the two endings of a stroke,
// the level start, the tip pulse, the lose watch, the win effects and the
// exchange of bird and pencil.
#include <algorithm>

#include "drawing/DotLineFactory.h"
#include "drawing/DrawingLine.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "platform/content/Template.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/PathGraph.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIElement.h"
#include "world/DotLine.h"
#include "world/DynamicObject.h"
#include "world/Helper.h"
#include "world/Player.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr double TIP_CHECK_SECONDS = 10.0;  // real time
constexpr float TIP_IDLE_SECONDS = 20.0f;   // real time since the last press or tap
constexpr float TIP_PULSE_SCALE = 1.2f;
constexpr float TIP_PULSE_SECONDS = 0.5f;
constexpr int TIP_PULSE_PASSES = 8;
constexpr double LOSE_CHECK_SECONDS = 1.0;  // scaled time
constexpr double WIN_FX_DELAY = 0.1;        // scaled time
// RemovePathObstacles picks released strokes by this name prefix alone, so a dynamic obstacle with
// another name keeps its layer.
constexpr std::string_view RELEASED_STROKE_PREFIX = "DrawingLine_";

platform::Tweens* SceneTweens(platform::Scene& scene) { return scene.GetSystem<platform::Tweens>(); }

// Each underscore in the player name becomes a folder step: "A_B" gives "Prefabs/A/B".
std::string BirdTemplateName() {
    std::string name = "Prefabs/" + GameGlobalStatic::GetCurrPlayerName();
    std::replace(name.begin(), name.end(), '_', '/');
    return name;
}

}  // namespace

// Finds the oldest dot that q touches, takes the dots from there to the tip as the loop, then asks
// Helper for a free circle inside it. A true result leaves the target's place in
// succLineTargetPosition for ShowMagicLine; a false one may still have changed
// _intersectPointIndex and drawingSubPoints.
bool DotLineFactory::CheckIfLineSucceed(Vec2 q) {
    // Two radii is the distance at which two dots just touch. With a dotRadius of 0.1, a dot
    // counts only when it is nearer than 0.2.
    const float compareWidth = 2.0f * dotRadius;
    _intersectPointIndex = -1;
    int i = -1;
    for (int k = 0; k < static_cast<int>(currLinePoints.size()); ++k) {
        if (Vec2::Distance(currLinePoints[k], q) < compareWidth) {
            i = k;
            break;
        }
    }
    // The first (oldest) dot near q counts, so the dots just laid near q never close a loop.
    if (static_cast<int>(currLinePoints.size()) - i > dotInterval) {
        // With 30 dots and a dotInterval of 10, a hit at index 19 passes (11 > 10), while one at
        // index 20 does not (10 > 10).
        _intersectPointIndex = i;
    } else {
        return false;
    }
    // With no dot near, i is still -1 and the length test becomes size + 1 > dotInterval, which a
    // long stroke passes. Without this check the copy below would start before the first dot.
    if (i < 0) {
        return false;
    }
    // Dots before the crossing are a loose tail and take no part in the circle search;
    // currLinePoints itself keeps them.
    drawingSubPoints.assign(currLinePoints.begin() + i, currLinePoints.end());
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return false;  // no level is being played
    }
    const OverlapTest overlaps = [this](Vec2 center, float radius, int layerMask) {
        return OverlapsCircle(center, radius, static_cast<unsigned>(layerMask));
    };
    const std::vector<float> res = Helper::FindCircleOkPosition(drawingSubPoints, manager->minCircleLineRadius,
                                                                static_cast<int>(disabledDrawLayer), overlaps);
    // A usable answer is exactly an x and a y; a result of another size counts as no room for the
    // target.
    if (res.size() != 2) {
        return false;
    }
    succLineTargetPosition = Vec3{res.front(), res.back(), 0.0f};
    return true;
}

// An accepted loop only starts its routine here, and the stroke's end is handled after the pause.
// A refused one is finished at once: the loop object is destroyed and the drawn stroke stays as a
// body.
void DotLineFactory::ReleaseCurrentLine(bool isOk) {
    if (isOk) {
        StartRoutine(ShowMagicLine());
    } else {
        if (currentLine) {
            GetScene().Destroy(currentLine->GetObject());
        }
        if (_drawingLine) {
            // The dot count sets the body's mass: a stroke of half of DOT_COUNT weighs half of
            // maxMass.
            _drawingLine->DrawCompleted(lineRigidBodyType, static_cast<float>(currLinePoints.size()));
        }
        // DrawCompleted removes the DrawingLine behaviour but keeps its object, so the reference
        // has to go.
        _drawingLine.Reset();
        DoAfterStrokeEnded();
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->HideTip();
    }
}

// The first stroke that ends in a level releases the frozen level.
void DotLineFactory::DoAfterStrokeEnded() {
    // Only InitVars clears this flag, so later strokes of the same level stop here.
    if (hasDrawedLine) {
        return;
    }
    hasDrawedLine = true;
    if (GameManager* manager = GameManager::Instance()) {
        manager->DoAfterFirstDrawed();
    }
}

// Turns the accepted loop into a line in two steps. Before the pause it is named, tagged, given
// its target and shown; after it, DrawSucceed runs and the bird learns of the target.
// showingMagicLine is true for the time between.
platform::Routine DotLineFactory::ShowMagicLine() {
    // A reference of its own, because currentLine may be reset or point to another line by the
    // time the pause ends.
    const Ref<DotLine> m = currentLine;
    showingMagicLine = true;
    hasTouched = false;
    // Added before counting, so numbering starts at 1 and goes on from the level's own lines: with
    // two of those, the first drawn one is "Line_3".
    lines.push_back(m);
    const std::string count = std::to_string(lines.size());
    m->GetObject().SetName("Line_" + count);
    m->GetObject().SetTag(std::string(Constants::LINE));
    if (m->target) {
        m->target->GetObject().SetName("Target_" + count);
        m->target->SetPosition(succLineTargetPosition);
    }
    m->GetObject().SetActive(true);
    if (GameGlobalStatic::vibrationOn) {
        if (platform::Haptics* haptics = GameContext::Haptics()) {
            haptics->Play(platform::HapticPattern::Success);
        }
    }
    if (_drawingLine) {
        GetScene().Destroy(_drawingLine->GetObject());
    }
    _drawingLine.Reset();
    co_await platform::WaitSeconds(MAGIC_LINE_PAUSE);

    showingMagicLine = false;
    ReleaseTouch();
    // Checked again because the line can be destroyed during the pause; the touch is released and
    // the stroke's end handled even then.
    if (m) {
        m->DrawSucceed(lineRigidBodyType);
        if (player) {
            player->AddTarget(m->target);
        }
    }
    DoAfterStrokeEnded();
}

// The order matters: old routines stop before the state they use is reset, and InitVars empties
// the line list before InitPreLines fills it. Stopping all routines also ends the tip check and
// the lose watch, which are not restarted here. PlayPencilAnim ends at once unless gameState is
// BEGIN when it first runs.
void DotLineFactory::InitLevelData() {
    StopAllRoutines();
    ReleaseTouch();
    InitVars();
    InitPlayer();
    InitPreLines();
    StartRoutine(PlayPencilAnim());
}

void DotLineFactory::InitVars() {
    useDots = 0;
    beginTouchTime = 0.0f;
    hasTouched = false;
    hasDrawedLine = false;
    hasReachDotLimit = false;
    showingMagicLine = false;
    strokeCount = 0;
    inkValue = 1.0f;
    if (progressSlider) {
        progressSlider->SetValue(inkValue);
    }
    // Drops the references only; no line object is destroyed here.
    lines.clear();
    // A stroke of the last level went with the level's objects.
    _drawingLine.Reset();
    currentLine.Reset();
}

void DotLineFactory::InitPlayer() {
    // Reset first, so a level without a bird leaves player null rather than pointing at the last
    // level's bird.
    player.Reset();
    if (auto bird = GetScene().FindWithTag(Constants::PLAYER)) {
        player = bird->GetComponent<Player>();
    }
    if (player) {
        player->InitTargets();
    }
}

// Lines placed in the level join the drawn ones in the list, so the lose check waits for them and
// the win effects remove them too.
void DotLineFactory::InitPreLines() {
    for (auto& object : GetScene().FindAllWithTag(Constants::LINE)) {
        if (auto line = object->GetComponent<DotLine>()) {
            line->InitWithDots();
            lines.push_back(line);
        }
    }
}

void DotLineFactory::DoStopAllCorcoutines() {
    StopAllRoutines();
    // A stopped acceptance never reaches its end, which would clear this.
    showingMagicLine = false;
}

void DotLineFactory::InitTipCoroutine() {
    // A restart: the routine of an earlier call does not run on beside the new one.
    StopRoutine(tipCoroutine);
    tipCoroutine = StartRoutine(CheckAndTip());
}

// The first look comes after a full wait. As looks are ten seconds apart, a pulse can start up to
// about ten seconds after the idle time is reached.
platform::Routine DotLineFactory::CheckAndTip() {
    while (true) {
        co_await platform::WaitRealSeconds(TIP_CHECK_SECONDS);
        if (GameGlobalStatic::IsCurrLevelTiped()) {
            co_return;
        }
        if (TipPulseConditionsHold()) {
            StartTipPulse();
        }
    }
}

// A missing bird does not hold the pulse back; a flying one does, as does a line that is still
// moving.
bool DotLineFactory::TipPulseConditionsHold() const {
    return GameGlobalStatic::IsTipReady() && !hasTouched && canShowTip &&
           !(player && player->animStatus == Constants::PLAYER_FLY) &&
           RealNow() - doGameTimeAt >= TIP_IDLE_SECONDS && IsLinesAllStoped() && GameGlobalStatic::IsTipReady();
}

void DotLineFactory::StartTipPulse() {
    platform::Tweens* tweens = SceneTweens(GetScene());
    if (!tipUIE || tweens == nullptr) {
        return;
    }
    // ResetTipScale stops the pulse only when the count equals the limit, so a count left over
    // from an earlier pulse would run past it and the scaling would go on.
    tipScaleLimitCount = 0;
    platform::TweenOptions options;
    options.ease = platform::Ease::Linear;
    options.loop = platform::LoopType::PingPong;
    // The tween belongs to the scene's system and may call back after this controller is
    // destroyed; the reference is then empty and the call does nothing.
    options.onPass = [self = SelfRef<DotLineFactory>()](int) {
        if (self) {
            self->ResetTipScale();
        }
    };
    tweens->Scale(tipUIE->ObjectRef(), {TIP_PULSE_SCALE, TIP_PULSE_SCALE, TIP_PULSE_SCALE}, TIP_PULSE_SECONDS,
                  std::move(options));
}

void DotLineFactory::ResetTipScale() {
    tipScaleLimitCount += 1;
    if (tipScaleLimitCount == TIP_PULSE_PASSES && tipUIE) {
        if (platform::Tweens* tweens = SceneTweens(GetScene())) {
            tweens->StopAll(tipUIE->GetObject());
        }
    }
}

// Stopping the routine prevents new pulses but not one already running, since the tween system
// drives that, so both are stopped.
void DotLineFactory::StopTipAdAnim() {
    StopRoutine(tipCoroutine);
    if (tipUIE) {
        if (platform::Tweens* tweens = SceneTweens(GetScene())) {
            tweens->StopAll(tipUIE->GetObject());
        }
    }
}

platform::Routine DotLineFactory::CheckLose() {
    while (GameGlobalStatic::gameState == GAME_STATE::BEGIN) {
        co_await platform::WaitSeconds(LOSE_CHECK_SECONDS);
        // The level may have ended during the wait (a bound, a restart): the
        // watch acts only while it is played, so it never loses twice.
        if (GameGlobalStatic::gameState != GAME_STATE::BEGIN) {
            co_return;
        }
        CheckLoseOrNot();
    }
}

// An empty list counts as stopped, and so do destroyed or inactive lines; otherwise one of them
// could hold back the lose check for good.
bool DotLineFactory::IsLinesAllStoped() const {
    return std::all_of(lines.begin(), lines.end(), [](const Ref<DotLine>& line) {
        return !line || !line->GetObject().ActiveInHierarchy() || line->isStopped;
    });
}

// The level is lost only when nothing can change any more: lines stopped, bird idle, dynamic
// obstacles at rest. One moving obstacle puts the decision off to the next check, and without a
// bird there is no loss here.
void DotLineFactory::CheckLoseOrNot() {
    if (!IsLinesAllStoped() || !player || player->animStatus != Constants::PLAYER_IDLE) {
        return;
    }
    for (auto& object : GetScene().FindAllWithTag(Constants::OBSTACLE_DYNAMIC)) {
        auto dynamic = object->GetComponent<DynamicObject>();
        if (dynamic && !dynamic->isStopped) {
            return;
        }
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->Lose();
    }
}

// Sends the bird to the outside target, then swaps lines for effects, one a frame, and updates the
// path graph last.
platform::Routine DotLineFactory::DoWinFx() {
    co_await platform::WaitSeconds(WIN_FX_DELAY);
    if (player) {
        player->currTarget = outsideTarget;
        player->animStatus = Constants::PLAYER_FLY;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayAudioEffect(std::string(Constants::WIN_CHEERS), false);
    }
    // By index: the list is the controller's and may change while this waits.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Ref<DotLine> line = lines[i];
        if (!line) {
            continue;
        }
        std::string error;
        auto effect = GameContext::Templates().Load(winFxPrefab, error);
        // A template that fails to load costs only the effect; the line is still removed.
        if (effect) {
            (void)effect->Instantiate(GetScene(), lineParent ? &lineParent->GetObject() : nullptr,
                                      line->LineCenter(), Vec3{}, error);
        }
        GetScene().Destroy(line->GetObject());
        co_await platform::WaitEndOfFrame();
    }
    // The layers change before the scan, so that the graph is rebuilt from the new ones.
    RemovePathObstacles();
    if (auto* graph = GetScene().GetSystem<platform::PathGraph>(); graph != nullptr && graph->IsActive()) {
        graph->Scan();
    }
}

void DotLineFactory::RemovePathObstacles() {
    const int defaultLayer = platform::Layers::NameToLayer(Constants::DEFAULT_LAYER);
    for (auto& object : GetScene().FindAllWithTag(Constants::OBSTACLE_DYNAMIC)) {
        if (object->Name().starts_with(RELEASED_STROKE_PREFIX)) {
            object->SetLayer(defaultLayer);
        }
    }
}

void DotLineFactory::UpdateBird() {
    if (!player) {
        return;  // no level bird to replace
    }
    // Read before the old bird is destroyed, to be handed to the new one below.
    const Ref<DotLine> hoster = player->lineHoster;
    SceneObject& old = player->GetObject();
    std::string error;
    auto tmpl = GameContext::Templates().Load(BirdTemplateName(), error);
    Ref<SceneObject> bird;
    if (tmpl) {
        const platform::Transform& at = old.GetTransform();
        bird = tmpl->Instantiate(GetScene(), nullptr, at.Position(), at.EulerAngles(), error);
    }
    // The old bird goes only once its replacement exists, so a failed load leaves the level
    // playable with it.
    if (!bird) {
        platform::Log::Error("the bird cannot be changed: " + error);
        return;
    }
    bird->SetParent(old.Parent());
    bird->SetName(GameGlobalStatic::GetCurrPlayerName());
    GetScene().Destroy(old);
    // Null if the new template has no Player; the controller then acts as in a level without a
    // bird.
    player = bird->GetComponent<Player>();
    if (player) {
        player->lineHoster = hoster;
        player->InitTargets();
    }
}

// The held pencil comes first because a missing slider ends the method. Each part of the bar is
// looked up by name and skipped if absent.
void DotLineFactory::UpdateCurrPencil(const StorePencilConfig& pencilConfig) {
    if (pencil) {
        // The pencil in the hand is the chosen one too.
        if (auto held = pencil->GetObject().GetComponentInChildren<platform::SpriteRenderer>(true)) {
            held->SetSprite(pencilConfig.pencil);
        }
    }
    if (!progressSlider) {
        return;
    }
    platform::Transform& bar = progressSlider->GetTransform();
    if (platform::Transform* fillArea = bar.Find("FillArea")) {
        if (platform::Transform* fill = fillArea->Find("Fill")) {
            if (auto image = fill->GetObject().GetComponent<platform::Image>()) {
                image->SetColor(pencilConfig.drawColor);
            }
        }
    }
    if (platform::Transform* pencilPicture = bar.Find("Pencil")) {
        if (auto image = pencilPicture->GetObject().GetComponent<platform::Image>()) {
            image->SetSprite(pencilConfig.pencil);
        }
    }
}

}  // namespace inkloop
