/*
 * Builds a line dot by dot while it is drawn, then lets it move as a body and hides those of its
 * dots that lie inside overlapping lines. AddPoint places dots and grows the collider outline;
 * DrawSucceed thins that outline, sets up the body and starts two routines, which InitWithDots
 * also starts for a line that already has its dots. One routine samples the rest flags; the other
 * reads them, this line's and its neighbours', to decide whether dots and path graph need another
 * pass. AddIntersectLine and RemoveIntersectLine maintain the list of overlaps behind those
 * passes.
 */
#include "world/DotLine.h"

#include <algorithm>
#include <cstring>

#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/Template.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timectl/LocalClock.h"
#include "platform/timectl/TimedBody.h"
#include "world/BandOutline.h"
#include "world/ColliderOptimizationHelper.h"
#include "world/DotLoop.h"
#include "world/DotTemplate.h"
#include "world/LevelLoseRequests.h"
#include "world/MovingPlatform.h"
#include "world/PathGraphRequests.h"
#include "world/RestRule.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float OUTLINE_TOLERANCE = 0.05f;   // world units, Douglas-Peucker
// Speed in local time: a line slowed by an overlap rests by its own pace.
constexpr RestRule REST{0.005f, 0.05f};
constexpr double STOP_CHECK_PERIOD = 0.2;    // seconds of scaled time
constexpr float OVERLAP_TIME_SCALE = 0.5f;
constexpr float OVERLAP_EASE_SECONDS = 0.1f;  // unscaled
constexpr std::string_view PLATFORM_BODY = "Body";

bool IsPlaying() { return GameGlobalStatic::gameState == GAME_STATE::BEGIN; }

}  // namespace

void DotLine::DeclareFields(platform::FieldSet<DotLine>& fields) {
    fields.Add("dotPrefab", &DotLine::dotPrefab).NamesTemplate({"SpriteRenderer", "CircleCollider"});
    fields.Add("target", &DotLine::target);
    fields.Add("body", &DotLine::body);
    fields.Add("hideSameCheckInterval", &DotLine::hideSameCheckInterval).Within(0.0, 60.0);
    fields.Add("maxMass", &DotLine::maxMass).Within(0.0, 1.0e6);
}

void DotLine::OnCreate() {
    // Gives the first rest sample a position to compare with.
    lastPos = GetTransform().Position();
    polygonCollider2D = GetComponent<platform::PolygonCollider>();
    // A dot 0.5 wide gives a halfWidth of 0.2, hence a band 0.4 wide.
    if (auto width = DotTemplate::SpriteWidth(dotPrefab)) {
        // 2.5 rather than 2: the band is 0.8 of the drawn dot's width.
        halfWidth = *width / 2.5f;
    }
    platformLayer = platform::Layers::NameToLayer(Constants::MOVING_PLATFORM);
    dotLayer = platform::Layers::NameToLayer(Constants::DOT);
    dotHideLayer = platform::Layers::NameToLayer(Constants::DOT_HIDE);
}

void DotLine::OnDestroy() {
    // Other lines may still read this line's flags; only the refs that could
    // keep objects alive in a cycle are dropped.
    intersectLines.clear();
    intersectlinesPoints.clear();
    // These hold plain pointers to other lines and mean something only within one DoHideDots pass.
    pointLines.clear();
    intersectLoops.clear();
    movingPlatform.Reset();
    polygonCollider2D.Reset();
    bodyPolygonCollider2D.Reset();
    dotSprites.clear();
    BaseBehaviour::OnDestroy();
}

// Without a collider the result is a default Vec3, not the line's own position.
Vec3 DotLine::LineCenter() const {
    return polygonCollider2D ? polygonCollider2D->Bounds().Center() : Vec3{};
}

// The dot becomes a child of this line, which lets AppendDotPositions use one matrix for all such
// dots. If the template cannot be loaded or instantiated, neither the dots nor the outline change,
// so the two stay in step.
void DotLine::AddPoint(Vec3 point) {
    auto prefab = DotTemplate::Load(dotPrefab);
    if (!prefab) {
        return;
    }
    std::string error;
    Ref<SceneObject> dot = prefab->Instantiate(GetScene(), &GetObject(), point, Vec3{}, error);
    if (!dot) {
        platform::Log::Error("DotLine " + GetObject().Name() + ": " + error);
        return;
    }
    dot->SetName("Dot_" + std::to_string(dots.size()));
    if (auto sprite = dot->GetComponent<platform::SpriteRenderer>()) {
        sprite->SetColor(GameGlobalStatic::drawColor);
    }
    dots.push_back(dot);
    AddPointToCollider(static_cast<int>(dots.size()) - 1);
}

void DotLine::AddPointToCollider(int index) {
    const int count = static_cast<int>(dots.size());
    const Vec2 p = dots[index]->GetTransform().Position().XY();
    // The newest dot takes the one before it, so direction points the way the line was drawn; the
    // first dot is its own neighbour and gets a zero direction. With dots at (0, 0) and (1, 0),
    // index 1 yields (1, 0), and its outline points lie halfWidth above and below it.
    const int neighbour = index + 1 < count ? index + 1 : (index - 1 >= 0 ? index - 1 : index);
    direction = p - dots[neighbour]->GetTransform().Position().XY();
    const BandOutline::Step step = BandOutline::Grow(polygon2DPoints, p, direction, halfWidth);
    angle = step.angle;
    tempVector = step.left;
    tempVector2 = step.right;
    if (polygonCollider2D) {
        polygonCollider2D->SetPoints(polygon2DPoints);
    }
}

// Ends the drawing. The outline has to be thinned before UpdateBody runs, because that copies the
// collider's first path as it stands. Thinning returns one path for each path given, so the
// indexes written back match those read.
void DotLine::DrawSucceed(platform::BodyType bodyType) {
    if (polygonCollider2D && polygonCollider2D->IsEnabled()) {
        std::vector<ColliderOptimizationHelper::Path> paths;
        for (int i = 0; i < polygonCollider2D->PathCount(); ++i) {
            paths.push_back(polygonCollider2D->GetPath(i));
        }
        paths = ColliderOptimizationHelper::OptimizeColliders(paths, OUTLINE_TOLERANCE);
        for (int i = 0; i < static_cast<int>(paths.size()); ++i) {
            polygonCollider2D->SetPath(i, paths[i]);
        }
    }
    if (target) {
        target->GetObject().SetActive(true);
    }
    UpdateBody();
    // Whole-number division on purpose: mass grows in steps of 120 dots, 0 below.
    const std::int32_t mass = (maxMass * static_cast<std::int32_t>(dots.size())) / Constants::DOT_COUNT;
    if (auto rigidBody = GetComponent<platform::RigidBody>()) {
        rigidBody->SetMass(static_cast<float>(mass));
    }
    if (auto timed = time().body) {
        timed->SetBodyType(bodyType);
    }
    InitCoroutines();
    ReleaseVars();
}

// Position and outline are set before the body is activated, so it never becomes active in an old
// place or shape. Only path 0 is copied.
void DotLine::UpdateBody() {
    if (!body) {
        return;
    }
    body->GetTransform().SetPosition(GetTransform().Position());
    bodyPolygonCollider2D = body->GetComponent<platform::PolygonCollider>();
    if (bodyPolygonCollider2D && polygonCollider2D) {
        bodyPolygonCollider2D->SetPoints(polygonCollider2D->GetPath(0));
    }
    body->SetActive(true);
}

// Drops what only drawing needs. The outline is empty afterwards, so a further point would start a
// new band instead of extending the finished one.
void DotLine::ReleaseVars() {
    polygon2DPoints.clear();
    dotPrefab.clear();
}

void DotLine::InitWithDots() {
    for (const auto& child : GetObject().Children()) {
        if (child->CompareTag(Constants::DOT)) {
            dots.push_back(child->SelfRef());
        }
    }
    // Starts as resting: where the overlapping lines rest too, HideSameParts has nothing to do
    // until a sample clears isStopped.
    isStopped = true;
    isLastStopped = true;
    InitCoroutines();
}

void DotLine::InitCoroutines() {
    StartRoutine(CheckIfStopped());
    StartRoutine(CheckHideSamePart());
}

std::vector<Vec2> DotLine::GetAllDotPosition() const {
    std::vector<Vec2> positions;
    AppendDotPositions(positions);
    return positions;
}

// Dots are direct children, so one parent matrix serves them all; this is the
// same arithmetic as asking each dot for its world position.
void DotLine::AppendDotPositions(std::vector<Vec2>& out) const {
    const platform::Affine toWorld = GetTransform().LocalToWorldMatrix();
    out.reserve(out.size() + dots.size());
    for (const auto& dot : dots) {
        const platform::Transform& placement = dot->GetTransform();
        if (dot->Parent() == &GetObject()) {
            out.push_back(toWorld.ApplyPoint(placement.LocalPosition()).XY());
        } else {
            out.push_back(placement.Position().XY());
        }
    }
}

// Waits before it samples, so the flags keep their starting values for the first 0.2 s. A line
// without a timed body counts as having zero speed. When play ends the loop does too, and the
// flags keep their last values for CheckHideSamePart to read.
platform::Routine DotLine::CheckIfStopped() {
    while (IsPlaying()) {
        co_await platform::WaitSeconds(STOP_CHECK_PERIOD);
        const auto& timed = time().body;
        const float speedSqr = timed ? timed->VelocityLocal().SqrMagnitude() : 0.0f;
        REST.Sample(speedSqr, GetTransform().Position(), {isStopped, isLastStopped, isPosStopped, lastPos});
    }
}

platform::Routine DotLine::CheckHideSamePart() {
    while (true) {
        // Ends only when play is over and this line and its neighbours rest, so lines still
        // sliding after the end go on updating their dots. StopAllRoutines ends the rest sampling
        // as well.
        if (!IsPlaying() && isAllIntersectLineStopped && isStopped) {
            StopAllRoutines();
            co_return;
        }
        // The neighbours' flags must be fresh before the two steps below, which both use them to
        // skip work.
        UpdateIntersectLineStatus();
        HideSameParts();
        CheckUpdateCurrLineGraph();
        co_await platform::WaitSeconds(hideSameCheckInterval);
    }
}

// With no overlapping lines all_of gives true, so a lone line waits only for its own rest; the
// callers that need an overlap test for an empty list themselves.
void DotLine::UpdateIntersectLineStatus() {
    // A destroyed line's last flag still counts: its memory stays readable.
    isAllIntersectLineStopped = std::all_of(intersectLines.begin(), intersectLines.end(),
                                            [](const Ref<DotLine>& line) { return line->isStopped; });
}

// Once everything rests no dot can change sides, so the last pass stands. A change to the list
// itself calls DoHideDots directly and is not held back by this test.
void DotLine::HideSameParts() {
    if (intersectLines.empty() || (isAllIntersectLineStopped && isStopped)) {
        return;
    }
    DoHideDots();
}

// Tests isLastStopped and isPosStopped where HideSameParts tests isStopped, so the graph may still
// be refreshed after the dots are left alone, or the reverse.
void DotLine::CheckUpdateCurrLineGraph() {
    if (!intersectLines.empty() && !(isAllIntersectLineStopped && isLastStopped && isPosStopped)) {
        UpdateLineGraph();
    }
}

void DotLine::UpdateLineGraph() {
    if (!PathGraphRequests::IsActive() || !polygonCollider2D) {
        return;
    }
    const auto bounds = polygonCollider2D->Bounds();
    PathGraphRequests::UpdateWithinBounds({bounds.min.x, bounds.max.x, bounds.min.y, bounds.max.y});
}

// Entry k of pointLines and entry k of intersectlinesPoints belong to the same line. Inactive
// lines get no entry: with three lines and the second inactive, used ends at 2 and entry 1 holds
// the third line's points.
void DotLine::UpdateLinesPoints() {
    std::size_t used = 0;
    pointLines.clear();
    for (const auto& line : intersectLines) {
        if (!line || !line->GetObject().ActiveInHierarchy()) {
            continue;
        }
        pointLines.push_back(line.Get());
        // Inner lists are reused from pass to pass; this runs every 0.025 s.
        if (used == intersectlinesPoints.size()) {
            intersectlinesPoints.emplace_back();
        }
        intersectlinesPoints[used].clear();
        line->AppendDotPositions(intersectlinesPoints[used]);
        ++used;
    }
    // Cuts off lists left from a longer pass; DoHideDots counts by this size and would otherwise
    // index past the end of pointLines.
    intersectlinesPoints.resize(used);
}

// Tests each dot's centre against the loops formed by the other lines' dots. This changes only
// this line's dots; the other line hides its own in its own pass.
void DotLine::DoHideDots() {
    UpdateLinesPoints();
    intersectLoops.clear();
    for (std::size_t k = 0; k < intersectlinesPoints.size(); ++k) {
        intersectLoops.push_back(&pointLines[k]->LoopOf(intersectlinesPoints[k]));
    }
    hasDotInOtherLine = false;
    lineDots.clear();
    // Filled in the order of dots, so lineDots[i] is the position of dots[i].
    AppendDotPositions(lineDots);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        dotPos = lineDots[i];
        // The first loop that holds the dot decides; DotLoop answers as
        // Helper::IsPointInPolygon does on the same points.
        isDotDidIn = std::any_of(intersectLoops.begin(), intersectLoops.end(),
                                 [this](const DotLoop* loop) { return loop->Contains(dotPos); });
        if (isDotDidIn) {
            hasDotInOtherLine = true;
        }
        ShowDot(i, !isDotDidIn);
    }
    // Full speed returns only when the list is empty. While a line is still listed the slowdown
    // stays, even if no dot lies inside it at the moment.
    if (!hasDotInOtherLine && intersectLines.empty()) {
        SetLocalTimeScale(1.0f);
        ResetMovingPlatformSpeed();
    }
}

// The loop answers from the points alone, so one built from the same points,
// bit for bit, by another line's pass answers as a fresh one would.
const DotLoop& DotLine::LoopOf(std::span<const Vec2> points) {
    ownLoop.Assign(points);
    // Refers to a member, so the next call on this line overwrites what earlier callers hold.
    return ownLoop;
}

// A hidden dot is only recoloured and moved to another layer. It stays active and in dots, so
// later passes can show it again.
void DotLine::ActiveDot(SceneObject& dot, bool active) {
    if (auto sprite = dot.GetComponent<platform::SpriteRenderer>()) {
        sprite->SetColor(active ? GameGlobalStatic::drawColor : GameGlobalStatic::transparentLineColor);
    }
    dot.SetLayer(active ? dotLayer : dotHideLayer);
}

// As ActiveDot, writing only what differs: the colour and layer a dot already
// has stay as they are.
void DotLine::ShowDot(std::size_t index, bool active) {
    SceneObject& dot = *dots[index];
    if (platform::SpriteRenderer* sprite = DotSprite(index)) {
        const platform::Color wanted = active ? GameGlobalStatic::drawColor : GameGlobalStatic::transparentLineColor;
        const platform::Color shown = sprite->Color();
        if (std::memcmp(&shown, &wanted, sizeof wanted) != 0) {
            sprite->SetColor(wanted);
        }
    }
    const int layer = active ? dotLayer : dotHideLayer;
    if (dot.Layer() != layer) {
        dot.SetLayer(layer);
    }
}

// The first sprite of the dot, as GetComponent finds it; looked up again when
// the one kept is gone or belongs to another object.
platform::SpriteRenderer* DotLine::DotSprite(std::size_t index) {
    // The list must reach the dot count before it is indexed; added entries are empty and are
    // looked up below.
    if (dotSprites.size() < dots.size()) {
        dotSprites.resize(dots.size());
    }
    Ref<platform::SpriteRenderer>& kept = dotSprites[index];
    if (!kept || &kept->GetObject() != dots[index].Get()) {
        kept = dots[index]->GetComponent<platform::SpriteRenderer>();
    }
    return kept.Alive();
}

void DotLine::AddIntersectLine(const Ref<DotLine>& line) {
    // A line already listed changes nothing, so repeated reports neither restart the ease nor slow
    // the platform again.
    if (std::find(intersectLines.begin(), intersectLines.end(), line) != intersectLines.end()) {
        return;
    }
    intersectLines.push_back(line);
    if (auto clock = time().clock) {
        clock->EaseLocalTimeScale(OVERLAP_TIME_SCALE, OVERLAP_EASE_SECONDS);
    }
    // Hides dots at once instead of waiting for the routine's next pass, and before the graph is
    // refreshed.
    DoHideDots();
    UpdateLineGraph();
    SceneObject* parent = GetObject().Parent();
    // The name only has to contain the platform's name, so numbered copies match too.
    if (parent == nullptr || parent->Name().find(Constants::MOVING_PLATFORM) == std::string::npos) {
        return;
    }
    // Found once through the sibling called Body, then kept for later overlaps and for
    // ResetMovingPlatformSpeed.
    if (movingPlatform.IsNull()) {
        if (SceneObject* platformBody = parent->Child(PLATFORM_BODY)) {
            movingPlatform = platformBody->GetComponent<MovingPlatform>();
        }
    }
    if (movingPlatform) {
        movingPlatform->SlowDown();
    }
}

// The line leaves the list before the pass, so dots that only it covered show again. When it was
// the last one, that pass also restores the platform's speed.
void DotLine::RemoveIntersectLine(const Ref<DotLine>& line) {
    auto found = std::find(intersectLines.begin(), intersectLines.end(), line);
    if (found != intersectLines.end()) {
        intersectLines.erase(found);
    }
    DoHideDots();
    UpdateLineGraph();
    if (intersectLines.empty()) {
        SetLocalTimeScale(1.0f);
    }
}

void DotLine::ResetMovingPlatformSpeed() {
    if (movingPlatform) {
        movingPlatform->ResetSpeed();
    }
}

void DotLine::SetLocalTimeScale(float scale) {
    if (auto clock = time().clock) {
        // An ease of no length sets the scale at once and ends an ease still
        // under way, which would otherwise overwrite this value with its own
        // end: a ring that grazed another kept falling at half time.
        clock->EaseLocalTimeScale(scale, 0.0f);
    }
}

void DotLine::OnContactBegin(const platform::Contact& contact) {
    SceneObject& other = contact.OtherObject();
    if (!other.CompareTag(Constants::BOUND)) {
        return;
    }
    // A line that carries the final target as a child loses the level when it reaches a bound;
    // other lines just leave play.
    const bool isFinalLine = GetObject().Child(Constants::FINAL_TARGET) != nullptr;
    // Deactivated, not destroyed: lines that still list it skip it in UpdateLinesPoints.
    GetObject().SetActive(false);
    if (isFinalLine) {
        LevelLoseRequests::Lose();
    }
}

void DotLine::OnContactEnd(const platform::Contact& contact) {
    // Leaving a platform restores its speed even while other lines still overlap this one.
    if (contact.OtherObject().Layer() == platformLayer) {
        ResetMovingPlatformSpeed();
    }
}

}  // namespace inkloop
