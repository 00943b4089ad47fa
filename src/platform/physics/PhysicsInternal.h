#pragma once

// The adapter's private side, the one header that names Box2D. Records tie
// our components to Box2D's bodies and fixtures; the world's implementation
// keeps them and the touching pairs.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Affine.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RaycastHit.h"

namespace inkloop::platform {

class Collider;
class RigidBody;
class Scene;
class SceneObject;
struct ColliderRecord;

// Where a transform puts an object in the plane.
struct PlanePose {
    Vec2 position;
    float angle = 0.0f;  // degrees
    float z = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};  // lossy
    Affine world;
};

struct BodyRecord {
    std::uint32_t id = 0;
    b2Body* body = nullptr;
    // Null for the static body of a collider with no RigidBody above it.
    RigidBody* rigidBody = nullptr;
    // The object whose transform the body follows.
    SceneObject* object = nullptr;
    std::vector<ColliderRecord*> colliders;

    // The transform as last exchanged with the body, to tell game moves apart.
    PlanePose synced;
    SceneObject* syncedParent = nullptr;
    Vec3 syncedLocalPosition;
    Vec3 syncedLocalEuler;
    // Box2D's pose at the same moment, to skip write-backs of resting bodies.
    b2Vec2 bodyPosition{0.0f, 0.0f};
    float bodyAngle = 0.0f;

    bool massDirty = true;
    // For our overlap pass: the pose it last looked at, and whether anything
    // else about the body (shapes, layers, type, a teleport) changed since.
    b2Vec2 passPosition{0.0f, 0.0f};
    float passAngle = 0.0f;
    bool touched = true;
    bool quiet = false;
    std::optional<Vec2> moveTarget;
    b2Vec2 velocityBeforeMove{0.0f, 0.0f};
};

// One object between a collider and its body, with its local placement.
struct ColliderLink {
    SceneObject* object = nullptr;
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

struct ColliderRecord {
    std::uint32_t id = 0;
    Collider* collider = nullptr;
    // Null while unresolved, or while the nearest RigidBody above is disabled.
    BodyRecord* body = nullptr;
    bool ownsBody = false;
    bool resolved = false;
    bool shapeDirty = true;
    std::vector<b2Fixture*> fixtures;
    // The collider's object and its ancestors up to the root, to see reparenting.
    std::vector<SceneObject*> ancestry;
    // From the collider's object up to, not including, the body's object.
    std::vector<ColliderLink> links;
    int layer = 0;
    bool isTrigger = false;
};

// Two colliders that touch or overlap; `a` joined the world first.
struct ContactPair {
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<RigidBody> bodyA;
    Ref<RigidBody> bodyB;
    ColliderRecord* recordA = nullptr;  // null once that collider left the world
    ColliderRecord* recordB = nullptr;
    int touching = 0;          // Box2D contacts between their fixtures that touch
    long overlapPass = -1;     // our overlap pass that last saw them overlap
    bool began = false;        // Box2D began a contact during this step
    bool reported = false;     // begin delivered, end not yet
    bool trigger = false;      // fixed when the begin is delivered
    bool removed = false;
    Vec2 point;
    Vec2 normal;               // from a towards b
};

class PhysicsWorldImpl final : public b2ContactListener, public b2ContactFilter {
public:
    PhysicsWorldImpl(Scene& scene, PhysicsSettings settings);
    ~PhysicsWorldImpl() override;

    [[nodiscard]] const PhysicsSettings& Settings() const { return settings; }

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void MarkShapeDirty(Collider& collider);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);

    // The body's mass from its shapes' density, or the RigidBody's own mass.
    static void ApplyBodyMass(BodyRecord& record);
    // The RigidBody's type and rotation lock, then its mass.
    static void ApplyBodyType(BodyRecord& record);

    void Step(float dt);
    // Brings new bodies and changed shapes into the world, without reading transforms.
    void SyncForQuery();

    [[nodiscard]] std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask);
    [[nodiscard]] std::vector<ColliderRecord*> OverlapCircle(Vec2 center, float radius, unsigned mask,
                                                             std::size_t maxResults);
    [[nodiscard]] std::optional<RaycastHit> BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction,
                                                    float distance, unsigned mask);
    [[nodiscard]] bool OverlapPoint(Vec2 point, unsigned mask);

    // Box2D's callbacks.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    [[nodiscard]] static ColliderRecord* RecordOf(const b2Fixture* fixture) {
        return reinterpret_cast<ColliderRecord*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
    }
    [[nodiscard]] static bool InMask(const ColliderRecord& record, unsigned mask);

private:
    struct Event;

    // Lifecycle of records (PhysicsWorld.cpp).
    void EnsureAttached();
    void DetachAll();
    BodyRecord& NewBodyRecord(SceneObject& object, RigidBody* rigidBody);
    void DestroyBodyRecord(BodyRecord& body);
    void MarkSubtreeUnresolved(const SceneObject& object);

    // Keeping Box2D in step with the scene (PhysicsSync.cpp).
    void CreatePendingBodies();
    void PollBodies();
    void ResolveAndPollColliders(bool poll);
    void Resolve(ColliderRecord& record);
    void PollCollider(ColliderRecord& record);
    void DestroyFixtures(ColliderRecord& record);
    void RebuildDirtyShapes();
    void RebuildShape(ColliderRecord& record);
    void ApplyMoves(float dt);
    void RestoreMoves();
    void WriteBack();

    // Pairs and callbacks (PhysicsContacts.cpp).
    ContactPair& PairOf(ColliderRecord& a, ColliderRecord& b);
    void EndPairsOf(const ColliderRecord& record);
    void OverlapPass();
    void OverlapCollider(BodyRecord& body, ColliderRecord& own);
    void DeliverEvents();
    void UpdateContactPoint(ContactPair& pair);

    Scene& scene;
    PhysicsSettings settings;
    std::unique_ptr<b2World> world;
    bool attached = false;
    std::uint32_t nextId = 1;
    long pass = 0;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::map<std::uint64_t, ContactPair> pairs;
};

// The plane pose of an object's transform (PhysicsSync.cpp).
[[nodiscard]] PlanePose ReadPose(const SceneObject& object);

// Calls f(fixture) for every fixture whose fattened box overlaps `box`; f
// returns false to stop.
template <class F>
void QueryWorld(const b2World& world, const b2AABB& box, F f) {
    struct Callback final : b2QueryCallback {
        explicit Callback(F& fn) : call(fn) {}
        bool ReportFixture(b2Fixture* fixture) override { return call(fixture); }
        F& call;
    };
    Callback callback(f);
    world.QueryAABB(&callback, box);
}

// The mask bit of a layer; none for a layer number that names no layer (an
// object given the number of a layer the settings lack).
inline unsigned LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// How far from the origin a body or a shape point may be handed to Box2D:
// ten times what content may place, so only runaway values are caught.
constexpr float WORLD_BOUND = 10.0f * ContentLimits::WORLD_EXTENT;

// A body position Box2D can take: a value that is not finite or lies outside
// the world's bounds is brought inside them (logged), as Box2D would abort.
[[nodiscard]] b2Vec2 ToB2Position(Vec2 position);
// An angle in radians for Box2D, from degrees, within one turn either way.
[[nodiscard]] float ToB2Angle(float degrees);

}  // namespace inkloop::platform
