#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace inkloop::platform {

struct BodyRecord;

// How a body moves: dynamic bodies are pushed by gravity, forces and
// contacts; kinematic ones move only by their velocity (or their transform);
// static ones do not move by themselves.
enum class BodyType { Dynamic, Kinematic, Static };

// A rigid body on a scene object. Colliders on the object and on its
// descendants (down to the next RigidBody) are its shape. The physics step
// writes dynamic and moving kinematic bodies back to the transform (x, y and
// rotation about z; z stays); a transform set by game code between steps
// moves the body there before the next step. Everything can be set before the
// body joins the world (a template, an inactive object) and applies when it
// does; disabling it takes it out of the world and keeps its velocity for
// when it comes back.
class RigidBody final : public Component {
public:
    // What content may ask of a body; Box2D aborts on a negative damping.
    static constexpr double MAX_MASS = 1.0e6;
    static constexpr double MAX_DAMPING = 1.0e3;
    static constexpr double MAX_GRAVITY_SCALE = 1.0e3;

    static void DeclareFields(FieldSet<RigidBody>& fields);

    [[nodiscard]] BodyType Type() const { return type; }
    void SetType(BodyType value);
    // Kilograms. A mass above 0 overrides the density of the shapes (1 kg per
    // square metre); 0 or less returns to the density's mass, and a dynamic
    // body whose shapes have no area weighs 1 kg. Kinematic and static bodies
    // report the mass they would have as dynamic ones only when set.
    [[nodiscard]] float Mass() const;
    void SetMass(float kilograms);
    [[nodiscard]] float GravityScale() const { return gravityScale; }
    void SetGravityScale(float value);
    // World units per second.
    [[nodiscard]] Vec2 Velocity() const;
    void SetVelocity(Vec2 value);
    // Degrees per second, counter-clockwise.
    [[nodiscard]] float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Newtons at the centre of mass, for the next step only.
    void AddForce(Vec2 force);
    // Newton-seconds at the centre of mass, at once.
    void AddImpulse(Vec2 impulse);
    // Continuous collision against other moving bodies, against tunnelling.
    [[nodiscard]] bool IsBullet() const { return bullet; }
    void SetBullet(bool value);
    [[nodiscard]] bool IsFixedRotation() const { return fixedRotation; }
    void SetFixedRotation(bool value);
    [[nodiscard]] float LinearDamping() const { return linearDamping; }
    void SetLinearDamping(float value);
    [[nodiscard]] float AngularDamping() const { return angularDamping; }
    void SetAngularDamping(float value);
    // False while the body rests asleep, or is not in a world.
    [[nodiscard]] bool IsAwake() const;
    // World position of the body's origin, and its rotation in degrees.
    [[nodiscard]] Vec2 Position() const;
    [[nodiscard]] float Rotation() const;
    // Moves the body to `position` during the next step by giving it the
    // velocity that gets it there; its own velocity comes back afterwards.
    void MovePosition(Vec2 position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorldImpl;

    BodyType type = BodyType::Dynamic;
    float mass = 0.0f;
    float gravityScale = 1.0f;
    Vec2 velocity;
    float angularVelocity = 0.0f;  // degrees per second
    bool bullet = false;
    bool fixedRotation = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    BodyRecord* record = nullptr;
};

}  // namespace inkloop::platform
