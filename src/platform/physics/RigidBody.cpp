#include "platform/physics/RigidBody.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace inkloop::platform {

namespace {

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

}  // namespace

void RigidBody::DeclareFields(FieldSet<RigidBody>& fields) {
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
    fields.AddCustom("mass", Setter<float>([](RigidBody& b, float v) { b.SetMass(v); }));
    fields.AddCustom("gravityScale", Setter<float>([](RigidBody& b, float v) { b.SetGravityScale(v); }));
    fields.AddCustom("bullet", Setter<bool>([](RigidBody& b, bool v) { b.SetBullet(v); }));
    fields.AddCustom("fixedRotation", Setter<bool>([](RigidBody& b, bool v) { b.SetFixedRotation(v); }));
    fields.AddCustom("linearDamping", Setter<float>([](RigidBody& b, float v) { b.SetLinearDamping(v); }));
    fields.AddCustom("angularDamping", Setter<float>([](RigidBody& b, float v) { b.SetAngularDamping(v); }));
}

void RigidBody::OnEnable() {
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) {
        world->impl->Register(*this);
    }
}

void RigidBody::OnDisable() {
    if (record == nullptr) {
        return;
    }
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) {
        world->impl->Unregister(*this);
    }
}

void RigidBody::SetType(BodyType value) {
    type = value;
    if (record != nullptr && record->body != nullptr) {
        PhysicsWorldImpl::ApplyBodyType(*record);
    }
}

float RigidBody::Mass() const {
    if (record != nullptr && record->body != nullptr && record->body->GetType() == b2_dynamicBody) {
        return record->body->GetMass();
    }
    return mass;
}

void RigidBody::SetMass(float kilograms) {
    mass = kilograms;
    if (record != nullptr) {
        PhysicsWorldImpl::ApplyBodyMass(*record);
    }
}

void RigidBody::SetGravityScale(float value) {
    gravityScale = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetGravityScale(value);
        // Box2D keeps a resting body asleep when its gravity changes.
        if (record->body->GetType() == b2_dynamicBody) {
            record->body->SetAwake(true);
        }
    }
}

Vec2 RigidBody::Velocity() const {
    if (record != nullptr && record->body != nullptr) {
        return FromB2(record->body->GetLinearVelocity());
    }
    return velocity;
}

void RigidBody::SetVelocity(Vec2 value) {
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
    angularVelocity = degreesPerSecond;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetAngularVelocity(degreesPerSecond * DEG_TO_RAD);
    }
}

void RigidBody::AddForce(Vec2 force) {
    if (record != nullptr && record->body != nullptr) {
        record->body->ApplyForceToCenter(ToB2(force), true);
    }
}

void RigidBody::AddImpulse(Vec2 impulse) {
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
    fixedRotation = value;
    if (record != nullptr && record->body != nullptr) {
        PhysicsWorldImpl::ApplyBodyType(*record);
    }
}

void RigidBody::SetLinearDamping(float value) {
    linearDamping = value;
    if (record != nullptr && record->body != nullptr) {
        record->body->SetLinearDamping(value);
    }
}

void RigidBody::SetAngularDamping(float value) {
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

void RigidBody::MovePosition(Vec2 position) {
    if (record != nullptr && record->body != nullptr) {
        record->moveTarget = position;
        return;
    }
    // Not in a world: nothing to move through, so the transform goes there.
    Transform& transform = GetTransform();
    transform.SetPosition({position.x, position.y, transform.Position().z});
}

}  // namespace inkloop::platform
