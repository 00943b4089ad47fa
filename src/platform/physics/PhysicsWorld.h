#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/WorldBounds.h"

namespace inkloop::platform {

class Collider;
class PhysicsWorldImpl;
class RigidBody;
class Scene;

// What the world holds and what its last fixed step cost; for benchmarks and
// for tests that pin down what the broad phase carries.
struct PhysicsStats {
    double box2dStepSeconds = 0.0;  // Box2D's own step, without our sync and callbacks
    int bodies = 0;
    int proxies = 0;   // broad-phase proxies: one a fixture
    int contacts = 0;  // Box2D's contacts, touching or not
};

// The scene's physics (Box2D underneath): register it with
// `scene.AddSystem(world)` and find it with `scene.GetSystem<PhysicsWorld>()`.
// Bodies and colliders join it when they are enabled on an active object and
// leave it when disabled, deactivated or destroyed; those that already exist
// join at the first step or query.
//
// Each fixed step: transforms moved since the last step (static, kinematic,
// and dynamic ones teleported by game code) are pushed to their bodies, the
// world steps, then contact and trigger callbacks go to the behaviours on
// each collider's object and on its body's object, and moving bodies are
// written back to their transforms. Pairs of which neither body is dynamic,
// which Box2D never reports, are found by an overlap pass of our own and
// reported the same way, when the layer matrix lets their layers meet.
//
// A collider that leaves the world ends its contacts: the end and leave
// callbacks are delivered after the next step, to both sides, as for any
// other contact that ends.
//
// Queries see the world as of the last step, with every shape changed since
// rebuilt; masks hold one bit a layer and triggers are included.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr Vec2 GRAVITY{0.0f, -9.81f};
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    static constexpr unsigned ALL_LAYERS = ~0u;

    explicit PhysicsWorld(Scene& scene, PhysicsSettings settings = {});
    ~PhysicsWorld() override;

    [[nodiscard]] const PhysicsSettings& Settings() const;

    void OnFixedStep(float step) override;

    // The nearest hit along direction within distance. A ray that starts
    // inside a collider hits it at distance 0.
    [[nodiscard]] std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask);
    // A collider overlapping the circle (the first one to join the world), or null.
    [[nodiscard]] Ref<Collider> OverlapCircle(Vec2 center, float radius, unsigned mask);
    // Up to maxResults colliders overlapping the circle, in the order they joined the world.
    [[nodiscard]] std::vector<Ref<Collider>> OverlapCircleAll(Vec2 center, float radius, unsigned mask,
                                                              int maxResults);
    // What OverlapCircleAll finds, without limit, less the colliders whose
    // Bounds miss `reaching`; those cost no exact test against the circle.
    [[nodiscard]] std::vector<Ref<Collider>> OverlapCircleAllReaching(Vec2 center, float radius, unsigned mask,
                                                                      const WorldBounds& reaching);
    // The first collider a box (size, turned by angleDegrees) meets when moved
    // from center along direction by up to distance. A box that starts
    // overlapping one hits it at distance 0, at its centre.
    [[nodiscard]] std::optional<RaycastHit> BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction,
                                                    float distance, unsigned mask);
    [[nodiscard]] bool OverlapPoint(Vec2 point, unsigned mask);

    [[nodiscard]] PhysicsStats Stats() const;

private:
    friend class Collider;
    friend class RigidBody;

    Scene& scene;
    std::unique_ptr<PhysicsWorldImpl> impl;
};

}  // namespace inkloop::platform
