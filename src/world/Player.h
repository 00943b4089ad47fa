#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace inkloop::platform {
class Animator;
class CircleCollider;
class NavAgent;
class RigidBody;
class SceneObject;
class Transform;
}  // namespace inkloop::platform

namespace inkloop {

class DotLine;

// The bird: keeps a list of targets (the final target first, then the target of
// its start line and of every line drawn since), checks every 0.1 s which one
// the walking graph can reach, lets its path-finding agent fly it there and
// settles on the line it arrives at. Reaching the final target wins the level;
// touching a bird bound loses it.
class Player final : public platform::Behaviour {
public:
    // How far above its support a settling bird starts to drop rather than land.
    float dropDistance = 0.4f;

    platform::Ref<platform::CircleCollider> circleCollider2D;
    std::vector<platform::Ref<platform::SceneObject>> targets;
    platform::Ref<platform::Transform> currTarget;
    int animStatus = 1;
    platform::Ref<DotLine> lineHoster;
    platform::Ref<platform::NavAgent> ai;
    platform::Ref<platform::Animator> myAnimator;
    platform::Ref<platform::RigidBody> rig2d;
    float c2dRadius = 0.0f;
    platform::Vec2 c2dOffset;
    platform::Vec3 lastPos;
    // What turns to face where the bird flies: a child carrying the bird's look,
    // so the physics body keeps its angle in the drawing plane. The bird's own
    // transform when the template names none.
    platform::Ref<platform::Transform> model;

    static void DeclareFields(platform::FieldSet<Player>& fields);

    [[nodiscard]] std::string currHostName() const;
    [[nodiscard]] platform::Ref<DotLine> currTargetLine() const;

    void InitTargets();
    void AddTarget(const platform::Ref<platform::Transform>& target);
    void StopMoving();
    void ReachedTarget(int index);
    void DealWithTarget(platform::SceneObject& target);
    void CheckTargetWalkable();
    void CheckFirstEnterNewLine();
    void CheckDropOrIdle();
    [[nodiscard]] std::optional<platform::RaycastHit> SupportBottom() const;
    void DoMove();
    void PlayAnim();
    void UpdateLine(const platform::Ref<DotLine>& line);
    platform::Routine CheckAndMove();

    // Pushes given to a stuck flying bird since it started; for tests and replays.
    [[nodiscard]] int PushCount() const { return pushCount; }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnContactBegin(const platform::Contact& contact) override;
    void OnContactPersist(const platform::Contact& contact) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;

private:
    // Drops the host and the current target when their line has left play.
    void ForgetGoneLines();
    void ContactBegins(platform::SceneObject& other);
    void ContactPersists(platform::SceneObject& other);
    [[nodiscard]] int TargetIndex(const platform::SceneObject& object) const;
    void Push();
    void SetCollider(float radius, std::optional<platform::Vec2> offset);
    void LevelRotation(float factor);
    [[nodiscard]] platform::Transform& Model() const;

    int searchListener = 0;
    int pushCount = 0;
    // A fixed seed keeps headless runs repeatable to the bit.
    std::mt19937 random{20240601u};
};

}  // namespace inkloop
