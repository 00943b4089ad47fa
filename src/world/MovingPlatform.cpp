/*
 * Moves the platform's root back and forth by the signed originSpeed, which OnFrame applies once
 * the starting pause is over. Contacts with stoppers flip its sign, while SlowDown and ResetSpeed
 * change its size. OnStart has to come first, since it copies speed into originSpeed and looks up
 * the stopper layer.
 */
#include "world/MovingPlatform.h"

#include <cmath>

#include "game/Constants.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Contact.h"

namespace inkloop {

namespace {

constexpr double START_DELAY = 0.5;  // seconds of scaled time standing still

}  // namespace

void MovingPlatform::DeclareFields(platform::FieldSet<MovingPlatform>& fields) {
    fields.Add("speed", &MovingPlatform::speed);
    fields.AddEnum("direction", &MovingPlatform::direction);
}

void MovingPlatform::OnStart() {
    originSpeed = speed;
    colliderLayer = platform::Layers::NameToLayer(Constants::MOVING_COLLIDER);
    StartRoutine(DoMoving());
}

platform::Routine MovingPlatform::DoMoving() {
    co_await platform::WaitSeconds(START_DELAY);
    beginMove = true;
}

void MovingPlatform::OnFrame() {
    platform::SceneObject* root = GetObject().Parent();
    if (!beginMove || root == nullptr) {
        return;
    }
    platform::Transform& placement = root->GetTransform();
    const platform::Vec3 axis = direction == MovingDirection::HORIZONTAL ? placement.Right() : placement.Up();
    const float step = originSpeed * GetScene().GetTime().DeltaTime();
    placement.SetPosition(placement.Position() + axis * step);
}

void MovingPlatform::OnContactBegin(const platform::Contact& contact) {
    if (contact.OtherObject().Layer() == colliderLayer) {
        // Only the sign changes, so a slowed platform turns back at its reduced speed.
        originSpeed = -originSpeed;
    }
}

void MovingPlatform::SlowDown() { originSpeed *= 0.5f; }

void MovingPlatform::ResetSpeed() {
    // speed * originSpeed / |originSpeed|; a platform at rest stays at rest
    // rather than taking the 0 / 0 of that formula.
    if (originSpeed == 0.0f) {
        return;
    }
    // Dividing by the magnitude leaves just the sign: with speed 2, a platform slowed to -0.5 gets
    // 2 * -0.5 / 0.5 = -2.
    originSpeed = speed * originSpeed / std::fabs(originSpeed);
}

}  // namespace inkloop
