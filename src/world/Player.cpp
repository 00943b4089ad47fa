/*
 * Steers the bird from line to line through two loops that share animStatus, currTarget,
 * lineHoster and the agent's stop flag. A routine checks which target the walking graph can reach
 * and settles the goal, the host line and the flying state. The frame update turns that state into
 * animation, collider size and gravity, and passes the goal to the agent. Contacts close the
 * circle: touching a target settles the bird or wins the level, and touching a bound stops it and
 * reports the loss. InitTargets or AddTarget must have filled the list before a check can find a
 * goal.
 */
#include "world/Player.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "platform/core/Layers.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/PathGraph.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "world/BirdRequests.h"
#include "world/DotLine.h"
#include "world/Helper.h"
#include "world/LevelLoseRequests.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;
using platform::Transform;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float RAY_LENGTH = 15.0f;
// A target this close above the dot under it sits on the line: the bird has arrived.
constexpr float ARRIVED_DISTANCE = 0.3f;
constexpr float TARGET_LIFT = 0.2f;
constexpr double STUCK_DISTANCE = 0.05;
constexpr float LANDED_DISTANCE = 0.05f;
constexpr int PICK_WING_CHANCE = 500;  // in 999, per idle frame
constexpr float FLY_GRAVITY = 0.1f;
constexpr float DROP_GRAVITY = 2.0f;

// The line that a target (or any object of a line) belongs to.
Ref<DotLine> LineOf(SceneObject& object) { return object.GetComponentInParent<DotLine>(); }

// A line switched off (one that fell into a bound) never comes back: to the
// bird it is as gone as a destroyed one.
bool IsGone(const Ref<DotLine>& line) { return !line || !line->GetObject().ActiveInHierarchy(); }

}  // namespace

void Player::DeclareFields(platform::FieldSet<Player>& fields) {
    fields.Add("dropDistance", &Player::dropDistance).Add("model", &Player::model);
}

Transform& Player::Model() const { return model ? *model : GetTransform(); }

std::string Player::currHostName() const { return lineHoster ? lineHoster->GetObject().Name() : std::string(); }

Ref<DotLine> Player::currTargetLine() const { return currTarget ? LineOf(currTarget->GetObject()) : Ref<DotLine>(); }

void Player::OnEnable() {
    circleCollider2D = GetComponent<platform::CircleCollider>();
    rig2d = GetComponent<platform::RigidBody>();
    c2dRadius = circleCollider2D ? circleCollider2D->Radius() : 0.0f;
    c2dOffset = {0.0f, c2dRadius};
    ai = GetComponent<platform::NavAgent>();
    if (ai) {
        // Enabled again after a disable: the listener from before still stands.
        if (searchListener == 0) {
            // The listener captures this, so its id is kept for OnDestroy and StopMoving to take
            // it off the agent before the bird goes.
            searchListener = ai->AddSearchPathListener([this] { DoMove(); });
        }
        ai->isStopped = true;
    }
}

void Player::OnStart() {
    animStatus = BirdRequests::InitialStatus();
    myAnimator = GetComponent<platform::Animator>();
    StartRoutine(CheckAndMove());
}

void Player::OnFrame() {
    if (GameGlobalStatic::gameState == GAME_STATE::END) {
        return;
    }
    PlayAnim();
    DoMove();
}

void Player::OnDestroy() {
    if (ai && searchListener != 0) {
        ai->RemoveSearchPathListener(searchListener);
    }
    searchListener = 0;
    circleCollider2D.Reset();
    targets.clear();
    currTarget.Reset();
    lineHoster.Reset();
    ai.Reset();
    myAnimator.Reset();
    rig2d.Reset();
    model.Reset();
}

// Takes a line's first child as its target. The start line also becomes the host and its target
// the first goal. List order is priority, since the check stops at the first reachable entry: the
// final target goes to the front, start line targets to the back.
void Player::InitTargets() {
    for (const Ref<SceneObject>& line : GetScene().FindAllWithTag(Constants::LINE)) {
        if (line->Children().empty()) {
            continue;
        }
        const Ref<SceneObject> child = line->Children().front()->SelfRef();
        if (line->Name().starts_with(Constants::INIT_LINE)) {
            lineHoster = line->GetComponent<DotLine>();
            currTarget = child->RefTo(&child->GetTransform());
            targets.push_back(child);
        } else if (child->Name() == Constants::FINAL_TARGET) {
            targets.insert(targets.begin(), child);
        }
    }
}

void Player::AddTarget(const Ref<Transform>& target) {
    if (!target) {
        return;
    }
    const Ref<SceneObject> object = target->ObjectRef();
    if (std::find(targets.begin(), targets.end(), object) == targets.end()) {
        targets.push_back(object);
    }
}

platform::Routine Player::CheckAndMove() {
    co_await platform::WaitSeconds(0.5);
    while (true) {
        // The check comes first because it sets the agent's stop flag from its own result; the
        // block below then lifts that stop while the host line moves.
        CheckTargetWalkable();
        if (lineHoster && !lineHoster->isStopped) {
            // The host line is moving: the bird goes with it, flying.
            if (ai) {
                ai->isStopped = false;
            }
            animStatus = Constants::PLAYER_FLY;
            if (lineHoster->target && !lineHoster->target->GetObject().ActiveSelf()) {
                lineHoster->target->GetObject().SetActive(true);
            }
        }
        co_await platform::WaitSeconds(0.1);
    }
}

void Player::ForgetGoneLines() {
    if (lineHoster && IsGone(lineHoster)) {
        lineHoster.Reset();
    }
    if (currTarget && IsGone(currTargetLine())) {
        currTarget.Reset();
    }
}

// One pass of choosing a goal: drop gone entries, take the first active target whose graph node
// connects to the bird's, else fall back on the host line's centre, then set the agent and
// animStatus from the outcome. Outside the BEGIN state, or with an empty list, it changes nothing.
void Player::CheckTargetWalkable() {
    if (GameGlobalStatic::gameState != GAME_STATE::BEGIN || targets.empty()) {
        return;
    }
    ForgetGoneLines();
    platform::PathGraph* graph = GetScene().GetSystem<platform::PathGraph>();
    const Vec3 position = GetTransform().Position();
    const std::optional<int> birdNode =
        graph && graph->IsActive() ? graph->NearestNode(position.XY()) : std::optional<int>();
    bool found = false;
    for (size_t i = 0; i < targets.size();) {
        const Ref<SceneObject>& t = targets[i];
        // A destroyed target never comes back; nor does one whose line was switched off.
        const bool gone = !t;
        // An inactive target keeps its place in the list, since it can be switched on again, as
        // CheckAndMove does for the host's target.
        if (!gone && !t->ActiveSelf()) {
            ++i;
            continue;
        }
        if (gone || (t->Parent() != nullptr && !t->Parent()->ActiveSelf())) {
            // The index stays put after an erase, because the next entry has moved into this slot.
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!birdNode) {
            ++i;
            continue;
        }
        const std::optional<int> targetNode = graph->NearestNode(t->GetTransform().Position().XY());
        if (targetNode && graph->IsPathPossible(*birdNode, *targetNode)) {
            found = true;
            if (!currTarget || &currTarget->GetObject() != t.Get()) {
                currTarget = t->RefTo(&t->GetTransform());
            }
            if (currTarget->GetObject().Name() != Constants::FINAL_TARGET) {
                CheckFirstEnterNewLine();
            }
            break;
        }
        ++i;
    }
    if (!found && animStatus == Constants::PLAYER_FLY && lineHoster && lineHoster->target && currTarget &&
        currTarget != lineHoster->target) {
        // Flying with nowhere to go: back to the middle of the line it belongs to.
        currTarget = lineHoster->target;
        currTarget->GetObject().SetActive(true);
        currTarget->SetPosition(lineHoster->LineCenter());
        found = true;
    }
    if (ai) {
        ai->isStopped = !found;
    }
    if (!found && !lineHoster && (animStatus == Constants::PLAYER_FLY || animStatus == Constants::PLAYER_DROP)) {
        // Nowhere to go and no line to belong to: the bird stops trying, so
        // gravity and the lose watch decide; a line drawn later is still found.
        animStatus = Constants::PLAYER_IDLE;
    }
    if (found) {
        // Tested before the status turns to flying, so a bird that only now takes off is not
        // pushed for having stood still. One already flying that moved 0.03 units since the last
        // check is within 0.05 and gets a push.
        if (animStatus == Constants::PLAYER_FLY &&
            static_cast<double>(Vec3::Distance(position, lastPos)) <= STUCK_DISTANCE) {
            Push();
        }
        if (animStatus != Constants::PLAYER_FLY) {
            animStatus = Constants::PLAYER_FLY;
        }
    }
    lastPos = position;
}

void Player::Push() {
    if (!rig2d) {
        return;
    }
    // The forward axis turned a quarter turn about the world y axis: (fx, fy, fz) -> (fz, fy, -fx).
    const Vec3 forward = Model().TransformDirection({0.0f, 0.0f, 1.0f});
    rig2d->AddForce({forward.z, forward.y});
    ++pushCount;
}

// The host changes here only once the bird is inside the outline of the target's line; being on
// the way to it is not enough. Lines are told apart by object name, so this relies on distinct
// names.
void Player::CheckFirstEnterNewLine() {
    const Ref<DotLine> line = currTargetLine();
    if (!line || line->GetObject().Name() == currHostName()) {
        return;
    }
    const std::vector<Vec2> polygon = line->GetAllDotPosition();
    if (Helper::IsPointInPolygon(polygon, GetTransform().Position().XY())) {
        lineHoster = line;
    }
}

// Runs from the frame update and from the agent's search listener, so the destination follows a
// target that moves. While the agent is stopped, neither destination nor facing changes.
void Player::DoMove() {
    if (!currTarget || !ai || ai->isStopped) {
        return;
    }
    ai->destination = currTarget->Position();
    const Vec3 toSteering = ai->SteeringTarget() - GetTransform().Position();
    if (toSteering.SqrMagnitude() > 1e-12f) {
        // Local angles: the model's parent (the bird) keeps its angle at 0.
        Model().SetLocalEulerAngles(platform::NavAgent::LookRotation(toSteering));
    }
}

// The animator gets the status as it was on entry; a change made in the switch reaches it on a
// later frame. The switch also sets gravity and, in most states, the collider.
void Player::PlayAnim() {
    if (myAnimator) {
        myAnimator->SetInteger("ActionID", animStatus);
    }
    switch (animStatus) {
        case Constants::PLAYER_IDLE: {
            std::uniform_int_distribution<int> roll(1, 999);
            if (roll(random) <= PICK_WING_CHANCE) {
                animStatus = Constants::PLAYER_PICK_WING;
            }
            SetCollider(c2dRadius, c2dOffset);
            if (rig2d) {
                rig2d->SetGravityScale(1.0f);
            }
            if (std::fabs(Model().LocalEulerAngles().x) > 1.0f) {
                // The factor is a share of the remaining tilt: at 60 frames per second, 2/60 takes
                // off about 3.3 percent per frame, so the levelling slows down as it nears its
                // end.
                LevelRotation(GetScene().GetTime().DeltaTime() * 2.0f);
            }
            break;
        }
        case Constants::PLAYER_PICK_WING:
            animStatus = Constants::PLAYER_IDLE;
            if (rig2d) {
                rig2d->SetGravityScale(1.0f);
            }
            break;
        case Constants::PLAYER_FLY:
            // Half of the stored full radius, not of the current one, so many frames of flight do
            // not shrink it further: a stored 0.4 stays at 0.2. With no offset passed, the
            // collider keeps the one it has.
            SetCollider(c2dRadius * 0.5f, std::nullopt);
            if (rig2d) {
                rig2d->SetGravityScale(FLY_GRAVITY);
            }
            break;
        case Constants::PLAYER_DROP:
            SetCollider(c2dRadius, c2dOffset);
            if (rig2d) {
                rig2d->SetGravityScale(DROP_GRAVITY);
            }
            LevelRotation(GetScene().GetTime().DeltaTime() * 5.0f);
            break;
        default:
            break;
    }
}

void Player::SetCollider(float radius, std::optional<Vec2> offset) {
    if (!circleCollider2D) {
        return;
    }
    circleCollider2D->SetRadius(radius);
    if (offset) {
        circleCollider2D->SetOffset(*offset);
    }
}

void Player::LevelRotation(float factor) {
    Transform& transform = Model();
    const Vec3 euler = transform.LocalEulerAngles();
    using platform::Quaternion;
    const Quaternion level = Quaternion::FromEuler({0.0f, euler.y, euler.z});
    transform.SetLocalEulerAngles(Quaternion::Slerp(Quaternion::FromEuler(euler), level, factor).ToEuler());
}

void Player::UpdateLine(const Ref<DotLine>& line) { lineHoster = line; }

int Player::TargetIndex(const SceneObject& object) const {
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].Get() == &object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sorts a touch on a listed target: the final one wins the level, a line target met on the way to
// the final one is switched off, and another makes its line the host and goes on to
// DealWithTarget. The index must be fresh from TargetIndex, as checks can remove entries.
void Player::ReachedTarget(int index) {
    assert(index >= 0 && static_cast<size_t>(index) < targets.size());
    // A copy: the list may be cleared below.
    const Ref<SceneObject> t = targets[static_cast<size_t>(index)];
    if (t->Name() == Constants::FINAL_TARGET) {
        // Set before the rest, so that later contacts and walk checks return early and the win is
        // handled once.
        GameGlobalStatic::gameState = GAME_STATE::END;
        targets.clear();
        lineHoster.Reset();
        currTarget.Reset();
        animStatus = Constants::PLAYER_FLY;
        if (auto collider = t->GetComponent<platform::Collider>()) {
            collider->SetEnabled(false);
        }
        BirdRequests::PopTarget(*t);
        if (BirdRequests::winEffects) {
            StartRoutine(BirdRequests::winEffects());
        }
        BirdRequests::BeginWin();
        return;
    }
    if (currTarget && currTarget->GetObject().Name() == Constants::FINAL_TARGET) {
        // On its way to the final target the bird passes line targets by.
        t->SetActive(false);
        return;
    }
    const Ref<DotLine> line = LineOf(*t);
    if (line && line->GetObject().Name() != currHostName()) {
        // The host is switched first because CheckDropOrIdle, reached through DealWithTarget, acts
        // only if the current goal is the host's own target.
        lineHoster = line;
    }
    DealWithTarget(*t);
}

// Measures a touched target against the nearest dot below it and either moves it or counts it as
// reached. First and lasting touches both come here, so a target moved by one call is measured
// again by the next.
void Player::DealWithTarget(SceneObject& target) {
    const Ref<DotLine> line = LineOf(target);
    platform::PhysicsWorld* physics = GetScene().GetSystem<platform::PhysicsWorld>();
    if (!line || physics == nullptr) {
        return;
    }
    const unsigned dotMask = platform::Layers::Mask({Constants::DOT});
    Transform& transform = target.GetTransform();
    const Vec3 at = transform.Position();
    const std::optional<platform::RaycastHit> below = physics->Raycast(at.XY(), {0.0f, -1.0f}, RAY_LENGTH, dotMask);
    if (!below) {
        return;
    }
    const Vec3 dot = below->collider->GetTransform().Position();
    const float distance = Vec2::Distance(dot.XY(), at.XY());
    // Example on a resting line, with the dot straight below at y 1 and the target at y 2: a
    // distance of 1 is too far, so the target is set to 1.2. The next call measures 0.2, below
    // 0.3, and the bird has arrived.
    if (line->isStopped) {
        if (distance < ARRIVED_DISTANCE) {
            if (ai) {
                ai->isStopped = true;
            }
            target.SetActive(false);
            CheckDropOrIdle();
        } else {
            transform.SetPosition({at.x, dot.y + TARGET_LIFT, 0.0f});
        }
        return;
    }
    if (distance < ARRIVED_DISTANCE) {
        // The line still moves: keep the target midway between the dots below and above.
        const std::optional<platform::RaycastHit> above = physics->Raycast(at.XY(), {0.0f, 1.0f}, RAY_LENGTH, dotMask);
        if (above) {
            const float aboveY = above->collider->GetTransform().Position().y;
            // Taking the lift off at.y approximates the height of the dot below: with the target
            // at 1.2 and the upper dot at 3.2, the new height is (1.0 + 3.2) / 2 = 2.1.
            transform.SetPosition({at.x, (at.y - TARGET_LIFT + aboveY) / 2.0f, 0.0f});
        }
    }
}

std::optional<platform::RaycastHit> Player::SupportBottom() const {
    platform::PhysicsWorld* physics = GetScene().GetSystem<platform::PhysicsWorld>();
    if (physics == nullptr) {
        return std::nullopt;
    }
    const unsigned mask = platform::Layers::Mask({Constants::DOT, Constants::OBSTACLE, Constants::MOVING_PLATFORM});
    return physics->Raycast(GetTransform().Position().XY(), {0.0f, -1.0f}, RAY_LENGTH, mask);
}

// Settles the bird only if it is heading for its host's own target and has support below. With
// dropDistance at 0.4, a gap of 0.03 gives idle and 0.3 a drop; at 0.6 the status stays as it is.
void Player::CheckDropOrIdle() {
    const std::optional<platform::RaycastHit> hit = SupportBottom();
    if (!hit || !lineHoster || !currTarget || currTarget != lineHoster->target) {
        return;
    }
    const Vec2 position = GetTransform().Position().XY();
    if (hit->point.y > position.y) {
        return;
    }
    const float distance = Vec2::Distance(position, hit->point);
    if (distance <= LANDED_DISTANCE) {
        animStatus = Constants::PLAYER_IDLE;
    } else if (distance <= dropDistance) {
        animStatus = Constants::PLAYER_DROP;
    }
}

// The listener is removed while the agent is still referenced, and clearing its id keeps OnDestroy
// from removing it again. Stopping the routines ends CheckAndMove, which would otherwise go on
// choosing goals.
void Player::StopMoving() {
    currTarget.Reset();
    if (ai) {
        ai->isStopped = true;
        ai->RemoveSearchPathListener(searchListener);
        ai->ClearPath();
    }
    searchListener = 0;
    ai.Reset();
    StopAllRoutines();
}

void Player::OnContactBegin(const platform::Contact& contact) { ContactBegins(contact.OtherObject()); }

void Player::OnContactPersist(const platform::Contact& contact) { ContactPersists(contact.OtherObject()); }

// The targets are triggers: touching one counts like any other contact.
void Player::OnTriggerEnter(platform::Collider& other) { ContactBegins(other.GetObject()); }

void Player::OnTriggerStay(platform::Collider& other) { ContactPersists(other.GetObject()); }

void Player::ContactBegins(SceneObject& other) {
    if (GameGlobalStatic::gameState != GAME_STATE::BEGIN) {
        return;
    }
    if (const int index = TargetIndex(other); index >= 0) {
        ReachedTarget(index);
        return;
    }
    if (other.CompareTag(Constants::PLAYER_BOUND)) {
        StopMoving();
        LevelLoseRequests::Lose();
        return;
    }
    const std::string_view layer = platform::Layers::LayerToName(other.Layer());
    const auto& standing = GameGlobalStatic::playerColliders;
    // A touch on ground counts only once the host line rests; until then CheckAndMove keeps the
    // bird flying along with it.
    if (lineHoster && lineHoster->isStopped && std::find(standing.begin(), standing.end(), layer) != standing.end()) {
        CheckDropOrIdle();
    }
}

void Player::ContactPersists(SceneObject& other) {
    if (GameGlobalStatic::gameState != GAME_STATE::BEGIN) {
        return;
    }
    // Goes by the tag rather than the list, and lets DealWithTarget measure again while the bird
    // stays in touch with the target.
    if (other.CompareTag(Constants::TARGET)) {
        DealWithTarget(other);
    }
}

}  // namespace inkloop
