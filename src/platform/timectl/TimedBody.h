#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

class LocalClock;

// Runs the RigidBody of its object in the time of the LocalClock beside it.
// Before each physics step it compares the clock's effective scale with the
// one it applied: going from a to b multiplies the velocities by b/a and the
// gravity scale by (b/a)^2, so the body keeps its path at the new pace. At 0
// the body freezes: its velocities are kept here, a dynamic body turns
// kinematic so nothing pushes it, and both come back on resume.
class TimedBody final : public Behaviour {
public:
    static void DeclareFields(FieldSet<TimedBody>& fields) {}

    // The body's velocity in its own time: world velocity divided by the
    // scale, or the kept velocity while frozen.
    [[nodiscard]] Vec2 VelocityLocal() const;
    [[nodiscard]] float Mass() const;
    // The type the body has when it runs; while frozen a dynamic body is
    // kinematic underneath and gets this type back on resume.
    [[nodiscard]] platform::BodyType BodyType() const;
    void SetBodyType(platform::BodyType type);
    // The scale last applied to the body.
    [[nodiscard]] float AppliedScale() const { return applied; }

    void OnStart() override;
    void OnPhysicsStep() override;

protected:
    void OnDestroy() override;

private:
    void Apply(float scale);
    void Freeze(RigidBody& body);
    void Resume(RigidBody& body, float scale);
    void FindParts();

    Ref<RigidBody> body;
    Ref<LocalClock> clock;
    float applied = 1.0f;
    bool frozen = false;
    platform::BodyType runningType = platform::BodyType::Dynamic;
    Vec2 keptVelocity;            // local time, while frozen
    float keptAngularVelocity = 0.0f;
    float localGravityScale = 1.0f;
};

}  // namespace inkloop::platform
