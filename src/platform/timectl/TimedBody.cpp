/*
 * Rescales a rigid body's motion whenever its object's clock changes pace. Each physics step reads
 * the clock's effective scale and compares it with the last one applied; a difference leads to a
 * freeze, a resume or a plain rescale. The frozen flag is set exactly while the applied scale is
 * 0, which the getters rely on.
 */
#include "platform/timectl/TimedBody.h"

#include "platform/core/SceneObject.h"
#include "platform/timectl/LocalClock.h"

namespace inkloop::platform {

void TimedBody::FindParts() {
    // Looked up on first use: a template adds every component before any hook runs.
    if (body.IsNull()) {
        body = GetComponent<RigidBody>();
    }
    if (clock.IsNull()) {
        clock = GetComponent<LocalClock>();
    }
}

void TimedBody::OnStart() {
    FindParts();
    OnPhysicsStep();
}

void TimedBody::OnDestroy() {
    body.Reset();
    clock.Reset();
}

void TimedBody::OnPhysicsStep() {
    FindParts();
    // With either part absent the body is left alone and the applied scale stays as it was.
    if (clock && body) {
        Apply(clock->EffectiveScale());
    }
}

void TimedBody::Apply(float scale) {
    if (scale == applied) {
        return;
    }
    RigidBody& rigidBody = *body;
    if (scale == 0.0f) {
        Freeze(rigidBody);
    } else if (applied == 0.0f) {
        Resume(rigidBody, scale);
    } else {
        // Gravity is an acceleration, so it takes the ratio twice: going from 1 to 0.5 turns
        // velocity 4 into 2 and gravity scale 1 into 0.25.
        const float ratio = scale / applied;
        rigidBody.SetVelocity(rigidBody.Velocity() * ratio);
        rigidBody.SetAngularVelocity(rigidBody.AngularVelocity() * ratio);
        rigidBody.SetGravityScale(rigidBody.GravityScale() * ratio * ratio);
    }
    // Updated last, because the branches above still need the old scale.
    applied = scale;
}

void TimedBody::Freeze(RigidBody& rigidBody) {
    // Apply gets here only from a non-zero scale, so these divisions are defined. Storing local
    // values lets the body resume at another scale: velocity 2 at scale 0.5 is kept as 4.
    keptVelocity = rigidBody.Velocity() / applied;
    keptAngularVelocity = rigidBody.AngularVelocity() / applied;
    localGravityScale = rigidBody.GravityScale() / (applied * applied);
    runningType = rigidBody.Type();
    frozen = true;
    if (runningType == platform::BodyType::Dynamic) {
        rigidBody.SetType(platform::BodyType::Kinematic);
    }
    // A kinematic body still moves by its velocity, so it has to be zeroed as well.
    rigidBody.SetVelocity({});
    rigidBody.SetAngularVelocity(0.0f);
}

void TimedBody::Resume(RigidBody& rigidBody, float scale) {
    frozen = false;
    rigidBody.SetType(runningType);
    rigidBody.SetGravityScale(localGravityScale * scale * scale);
    rigidBody.SetVelocity(keptVelocity * scale);
    rigidBody.SetAngularVelocity(keptAngularVelocity * scale);
}

Vec2 TimedBody::VelocityLocal() const {
    if (frozen) {
        return keptVelocity;
    }
    if (!body) {
        return {};
    }
    // Not frozen means the applied scale is not 0.
    return body->Velocity() / applied;
}

float TimedBody::Mass() const { return body ? body->Mass() : 0.0f; }

platform::BodyType TimedBody::BodyType() const {
    if (frozen) {
        return runningType;
    }
    return body ? body->Type() : runningType;
}

void TimedBody::SetBodyType(platform::BodyType type) {
    FindParts();
    if (frozen) {
        runningType = type;
        // A frozen body stays put: dynamic waits as kinematic until the resume.
        if (body) {
            body->SetType(type == platform::BodyType::Dynamic ? platform::BodyType::Kinematic : type);
        }
        return;
    }
    if (body) {
        body->SetType(type);
    }
}

}  // namespace inkloop::platform
