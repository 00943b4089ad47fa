/*
 * Keeps a body's settings in fields and passes changes on to the Box2D body while `record` holds
 * one. OnEnable and OnDisable register and unregister the component with the scene's PhysicsWorld.
 * Setters check numbers first and store them before touching the live body, so a setting made
 * outside a world is kept. Getters of simulated values ask the live body first and fall back to
 * the field or the transform. Angles are degrees here and radians in Box2D.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace inkloop::platform {

namespace {

// Wraps one of the body's setters as a field setter. The text is parsed into a local and `apply`
// runs only on success, so bad text leaves the body as it was. Content thus passes through the
// same checks as game code.
template <class T, class Apply>
FieldSet<RigidBody>::Setter Setter(Apply apply) {
    return [apply](RigidBody& target, std::string_view text, const FieldContext& context, std::string& error) {
        T value{};
        if (!field::Parse(text, value, context, error)) {
            return false;
        }
        apply(target, value);
        return true;
    };
}

// Box2D aborts on a negative or non-finite damping, velocity or gravity scale
// (Debian builds it with its asserts on), so values are checked here first.
float Checked(float value, float min, float max, float fallback, const char* what) {
    // A NaN fails both comparisons anyway, but infinity would pass an open limit, so finiteness is
    // tested as well.
    if (std::isfinite(value) && value >= min && value <= max) {
        return value;
    }
    // A finite value goes to the nearest limit, while NaN or infinity has no nearest limit and
    // takes the fallback. A linear damping of -2 becomes 0 and one of 5000 becomes 1000; a gravity
    // scale of NaN becomes 1.
    const float kept = std::isfinite(value) ? std::clamp(value, min, max) : fallback;
    Log::Warning(std::string("rigid body ") + what + " " + std::to_string(value) + " refused; using " +
                 std::to_string(kept));
    return kept;
}

// One bad component discards the whole vector: (3, NaN) becomes (0, 0), not (3, 0).
Vec2 CheckedVector(Vec2 value, const char* what) {
    if (std::isfinite(value.x) && std::isfinite(value.y)) {
        return value;
    }
    Log::Warning(std::string("rigid body ") + what + " is not finite; using 0");
    return {};
}

}  // namespace

void RigidBody::DeclareFields(FieldSet<RigidBody>& fields) {
    // The words must match exactly, including case. Any other text sets the error and leaves the
    // type unchanged.
    fields.AddCustom("bodyType", [](RigidBody& target, std::string_view text, const FieldContext&, std::string& error) {
        if (text == "dynamic") {
            target.SetType(BodyType::Dynamic);
        } else if (text == "kinematic") {
            target.SetType(BodyType::Kinematic);
        } else if (text == "static") {
            target.SetType(BodyType::Static);
        } else {
            error = "'" + std::string(text) + "' is not dynamic, kinematic or static";
            return false;
        }
        return true;
    });
    fields.AddCustom("mass", Setter<float>([](RigidBody& b, float v) { b.SetMass(v); })).Within(0.0, MAX_MASS);
    fields.AddCustom("gravityScale", Setter<float>([](RigidBody& b, float v) { b.SetGravityScale(v); }))
        .Within(-MAX_GRAVITY_SCALE, MAX_GRAVITY_SCALE);
    fields.AddCustom("bullet", Setter<bool>([](RigidBody& b, bool v) { b.SetBullet(v); }));
    fields.AddCustom("fixedRotation", Setter<bool>([](RigidBody& b, bool v) { b.SetFixedRotation(v); }));
    fields.AddCustom("linearDamping", Setter<float>([](RigidBody& b, float v) { b.SetLinearDamping(v); }))
        .Within(0.0, MAX_DAMPING);
    fields.AddCustom("angularDamping", Setter<float>([](RigidBody& b, float v) { b.SetAngularDamping(v); }))
        .Within(0.0, MAX_DAMPING);
}

// In a scene without a PhysicsWorld the body is not registered, and the setters then just store
// their values.
void RigidBody::OnEnable() {
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) {
        world->impl->Register(*this);
    }
}

// A null record means there is nothing to unregister. The world is looked up again because the
// scene may not have one to ask.
void RigidBody::OnDisable() {
    if (record == nullptr) {
        return;
    }
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) {
        world->impl->Unregister(*this);
    }
}

// The field is written first because ApplyBodyType is given the record alone, not the new type.
void RigidBody::SetType(BodyType value) {
    type = value;
    if (record != nullptr && record->body != nullptr) {
        PhysicsWorldImpl::ApplyBodyType(*record);
    }
}

// Box2D reports a mass of 0 for static and kinematic bodies, so those answer with the field. A
// dynamic body answers with its real mass, which comes from the shapes' density when none was set.
float RigidBody::Mass() const {
    if (record != nullptr && record->body != nullptr && record->body->GetType() == b2_dynamicBody) {
        return record->body->GetMass();
    }
    return mass;
}

void RigidBody::SetMass(float kilograms) {
    // Negative values are let through down to -MAX_MASS, since 0 or less means the density's mass.
    // NaN falls back to 0 and so means the same.
    mass = Checked(kilograms, -static_cast<float>(MAX_MASS), static_cast<float>(MAX_MASS), 0.0f, "mass");
    if (record != nullptr) {
        PhysicsWorldImpl::ApplyBodyMass(*record);
    }
}

void RigidBody::SetGravityScale(float value) {
    value = Checked(value, -static_cast<float>(MAX_GRAVITY_SCALE), static_cast<float>(MAX_GRAVITY_SCALE), 1.0f,
                    "gravity scale");
    gravityScale = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetGravityScale(value);
        // Box2D keeps a resting body asleep when its gravity changes.
        if (record->body->GetType() == b2_dynamicBody) {
            record->body->SetAwake(true);
        }
    }
}

// The field holds the last velocity set, which the simulation may have changed since, so a live
// body is asked instead.
Vec2 RigidBody::Velocity() const {
    if (record != nullptr && record->body != nullptr) {
        return FromB2(record->body->GetLinearVelocity());
    }
    return velocity;
}

void RigidBody::SetVelocity(Vec2 value) {
    value = CheckedVector(value, "velocity");
    velocity = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetLinearVelocity(ToB2(value));
    }
}

float RigidBody::AngularVelocity() const {
    if (record != nullptr && record->body != nullptr) {
        return record->body->GetAngularVelocity() * RAD_TO_DEG;
    }
    return angularVelocity;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    // With limits at the ends of the float range, just NaN and infinity are refused. The field
    // keeps degrees, and the conversion happens at the Box2D call: 180 goes in as about 3.14.
    degreesPerSecond = Checked(degreesPerSecond, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                               0.0f, "angular velocity");
    angularVelocity = degreesPerSecond;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetAngularVelocity(degreesPerSecond * DEG_TO_RAD);
    }
}

void RigidBody::AddForce(Vec2 force) {
    force = CheckedVector(force, "force");
    if (record != nullptr && record->body != nullptr) {
        // The last argument wakes a sleeping body, which would otherwise ignore the force. Without
        // a live body the force is dropped, not saved for later.
        record->body->ApplyForceToCenter(ToB2(force), true);
    }
}

void RigidBody::AddImpulse(Vec2 impulse) {
    impulse = CheckedVector(impulse, "impulse");
    if (record != nullptr && record->body != nullptr) {
        record->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    }
}

void RigidBody::SetBullet(bool value) {
    bullet = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetBullet(value);
    }
}

void RigidBody::SetFixedRotation(bool value) {
    // Applied through ApplyBodyType, as a change of type is, so the field must hold the new value
    // before the call.
    fixedRotation = value;
    if (record != nullptr && record->body != nullptr) {
        PhysicsWorldImpl::ApplyBodyType(*record);
    }
}

void RigidBody::SetLinearDamping(float value) {
    value = Checked(value, 0.0f, static_cast<float>(MAX_DAMPING), 0.0f, "linear damping");
    linearDamping = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetLinearDamping(value);
    }
}

void RigidBody::SetAngularDamping(float value) {
    value = Checked(value, 0.0f, static_cast<float>(MAX_DAMPING), 0.0f, "angular damping");
    angularDamping = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetAngularDamping(value);
    }
}

bool RigidBody::IsAwake() const { return record != nullptr && record->body != nullptr && record->body->IsAwake(); }

Vec2 RigidBody::Position() const {
    if (record != nullptr && record->body != nullptr) {
        return FromB2(record->body->GetPosition());
    }
    return GetTransform().Position().XY();
}

float RigidBody::Rotation() const {
    if (record != nullptr && record->body != nullptr) {
        return record->body->GetAngle() * RAD_TO_DEG;
    }
    return GetTransform().RotationZ();
}

// Refuses a bad target outright instead of using 0 as the velocity setters do, since that would
// send the body to the world's origin.
void RigidBody::MovePosition(Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Warning("rigid body move to a position that is not finite refused");
        return;
    }
    if (record != nullptr && record->body != nullptr) {
        // Only noted here, and the body stays where it is until the step. A second call before
        // then replaces the first target.
        record->moveTarget = position;
        return;
    }
    // Not in a world: nothing to move through, so the transform goes there.
    Transform& transform = GetTransform();
    // The 2D position carries no depth, so the transform's own z is written back.
    transform.SetPosition({position.x, position.y, transform.Position().z});
}

}  // namespace inkloop::platform
