#include "world/DynamicObject.h"

#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/timectl/LocalClock.h"
#include "world/RestRule.h"

namespace inkloop {

namespace {

constexpr double STOP_CHECK_PERIOD = 0.5;  // seconds of scaled time
constexpr RestRule REST{0.01f, 0.1f};

}  // namespace

void DynamicObject::DeclareFields(platform::FieldSet<DynamicObject>& fields) {
    fields.Add("checkStop", &DynamicObject::checkStop);
}

void DynamicObject::OnStart() {
    if (auto env = GetScene().Find(Constants::ENV)) {
        envParent = platform::Ref<platform::Transform>(env->RefTo(&env->GetTransform()));
    }
    platformLayer = platform::Layers::NameToLayer(Constants::MOVING_PLATFORM);
    for (auto& collider : GetObject().GetComponents<platform::Collider>()) {
        if (collider->IsEnabled()) {
            collider2D = collider;
            c2dOffsetY = collider->Offset().y;
            break;
        }
    }
    r2d = GetComponent<platform::RigidBody>();
    if (checkStop) {
        StartRoutine(CheckIfStopped());
    }
}

void DynamicObject::OnDestroy() {
    envParent.Reset();
    collider2D.Reset();
    r2d.Reset();
}

platform::Routine DynamicObject::CheckIfStopped() {
    while (GameGlobalStatic::gameState == GAME_STATE::BEGIN) {
        co_await platform::WaitSeconds(STOP_CHECK_PERIOD);
        // The body's own velocity: loose obstacles keep no local time.
        const float speedSqr = r2d ? r2d->Velocity().SqrMagnitude() : 0.0f;
        REST.Sample(speedSqr, GetTransform().Position(), {isStopped, isLastStopped, isPosStopped, lastPos});
    }
}

void DynamicObject::OnContactBegin(const platform::Contact& contact) { RideIfOnPlatform(contact); }

// Asked again while the contact lasts: a ring frozen on a platform rides once
// the first stroke releases the level.
void DynamicObject::OnContactPersist(const platform::Contact& contact) { RideIfOnPlatform(contact); }

bool DynamicObject::RunsOnItsOwn() const {
    if (auto clock = GetComponent<platform::LocalClock>(); clock && clock->IsPaused()) {
        return false;
    }
    return r2d && r2d->Type() == platform::BodyType::Dynamic;
}

void DynamicObject::RideIfOnPlatform(const platform::Contact& contact) {
    platform::SceneObject& other = contact.OtherObject();
    if (other.Layer() != platformLayer || !collider2D || GetObject().Parent() == other.Parent()) {
        return;
    }
    // Level lines hang where the level puts them until the first stroke:
    // frozen (clock paused) or fixed (kinematic), they are not carried off.
    if (!RunsOnItsOwn()) {
        return;
    }
    const float own = collider2D->Bounds().Center().y;
    const float platformCenter = contact.OtherCollider().Bounds().Center().y;
    if (own + c2dOffsetY <= platformCenter) {
        return;  // touching from below or beside: no ride
    }
    GetObject().SetParent(other.Parent(), true);
}

void DynamicObject::OnContactEnd(const platform::Contact& contact) {
    if (contact.OtherObject().Layer() == platformLayer && envParent) {
        GetObject().SetParent(&envParent->GetObject(), true);
    }
}

}  // namespace inkloop
