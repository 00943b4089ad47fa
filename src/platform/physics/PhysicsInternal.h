#pragma once

// The adapter's private side, the one header that names Box2D. Records tie
// our components to Box2D's bodies and fixtures; the world's implementation
// keeps them and the touching pairs.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/core/Affine.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace inkloop::platform {

class Collider;
class RigidBody;
class Scene;
class SceneObject;
struct ColliderRecord;

inline constexpr float SHAPE_DENSITY = 1.0f;  // kilograms a square metre
inline constexpr float FIXTURE_FRICTION = 0.4f;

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
    // How far an ancestor's move carried the body since the last step: the
    // next step sweeps it there on top of its own velocity, so what touches
    // it (friction) sees it move.
    std::optional<b2Vec2> carry;
    b2Vec2 carryVelocity{0.0f, 0.0f};  // added for the step under way

    // Its colliders that keep their shapes outside the broad phase (on-demand
    // and coarse ones): how many, the box around their shapes in the body's
    // frame, its on-demand colliders, and the mass of all its shapes, kept
    // ones included. Redone when `shapesDirty`.
    int shapeOnlyCount = 0;
    b2AABB shapeOnlyBox{};
    std::vector<ColliderRecord*> onDemand;
    b2MassData shapeMass{};
    bool shapesDirty = true;
    // Some on-demand piece of it may have a fixture.
    bool materialised = false;
};

// How a collider's shapes meet the broad phase.
enum class ShapeMode {
    Fixtures,  // one fixture a convex piece, as Box2D has them
    OnDemand,  // on an on-demand layer: fixtures only while a partner is near
    Coarse,    // a trigger of several pieces: no fixtures; our trigger pass tests its pieces
};

// One object between a collider and its body, with its local placement.
struct ColliderLink {
    SceneObject* object = nullptr;
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

struct ColliderRecord;
inline void MarkShapeDirty(ColliderRecord& record);

// The key of a pair of colliders in the world's pair map, the same whichever
// comes first: Box2D's contacts and our own overlap passes share that map.
inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

struct ColliderRecord {
    std::uint32_t id = 0;
    Collider* collider = nullptr;
    // Null while unresolved, or while the nearest RigidBody above is disabled.
    BodyRecord* body = nullptr;
    bool ownsBody = false;
    bool resolved = false;
    bool shapeDirty = true;
    // The world's note that some shape awaits a rebuild; set with shapeDirty
    // (MarkShapeDirty), so a query between steps walks no collider for nothing.
    bool* shapesPending = nullptr;
    // The last query that found it (OverlapCircle), and the last that turned
    // it away for lying outside the box it asked about.
    std::uint64_t queryMark = 0;
    std::uint64_t outsideMark = 0;
    std::vector<b2Fixture*> fixtures;
    // The collider's object and its ancestors up to the root, to see reparenting.
    std::vector<SceneObject*> ancestry;
    // From the collider's object up to, not including, the body's object.
    std::vector<ColliderLink> links;
    int layer = 0;
    bool isTrigger = false;
    // The keys of the pairs this collider is in, so that leaving the world
    // costs what its own pairs cost, not what all pairs do.
    std::unordered_set<std::uint64_t> pairKeys;

    ShapeMode mode = ShapeMode::Fixtures;
    // On-demand and coarse colliders keep their convex pieces in the body's
    // frame, each with its box and the box around them all, whether or not
    // they have fixtures. An on-demand piece's fixture, or null, is at the
    // same index in `pieceFixtures`; `fixtures` lists those that exist.
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::vector<b2AABB> shapeBoxes;
    b2AABB localBox{};
    std::vector<b2Fixture*> pieceFixtures;
    // Coarse colliders: where the trigger pass last placed the pieces, their
    // world boxes, and the pass in which that placement changed.
    b2Transform placedAt{};
    std::vector<b2AABB> placedBoxes;
    b2AABB placedBox{};
    long movedPass = -1;
    bool placementDirty = true;
};

inline void MarkShapeDirty(ColliderRecord& record) {
    record.shapeDirty = true;
    *record.shapesPending = true;
}

// A collider near which on-demand pieces get fixtures, with its world box
// grown by what it travels in a step or two.
struct Partner {
    const ColliderRecord* record = nullptr;
    b2AABB box{};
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
    // Coarse triggers: the pieces of a and b that overlapped last, tried first.
    int pieceA = 0;
    int pieceB = 0;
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
    // The mass of every shape of the body, fixtures and kept shapes alike.
    [[nodiscard]] static b2MassData ShapeMass(BodyRecord& record);
    // The RigidBody's type and rotation lock, then its mass.
    static void ApplyBodyType(BodyRecord& record);

    void Step(float dt);
    // Brings new bodies and changed shapes into the world, without reading transforms.
    void SyncForQuery();

    [[nodiscard]] std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask);
    // `reaching`, when given, keeps only colliders whose Bounds overlap it.
    [[nodiscard]] std::vector<ColliderRecord*> OverlapCircle(Vec2 center, float radius, unsigned mask,
                                                             std::size_t maxResults,
                                                             const WorldBounds* reaching = nullptr);
    [[nodiscard]] std::optional<RaycastHit> BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction,
                                                    float distance, unsigned mask);
    [[nodiscard]] bool OverlapPoint(Vec2 point, unsigned mask);
    [[nodiscard]] PhysicsStats Stats() const;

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
    void MarkUnresolved(ColliderRecord& record) {
        record.resolved = false;
        unresolvedPending = true;
    }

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

    // Colliders outside the broad phase (PhysicsShapes.cpp).
    [[nodiscard]] ShapeMode ModeOf(const ColliderRecord& record, std::size_t pieces) const;
    void CountFixtures(int layer, int count);
    void RefreshShapeLists();
    static void RefreshBodyShapes(BodyRecord& body);
    void UpdateOnDemandFixtures(float dt);
    static bool CarriedBy(const BodyRecord& record, const PlanePose& now);
    // Returns whether a piece lost its fixture.
    bool UpdateOnDemandBody(BodyRecord& body, const std::vector<Partner>& near, float travel);
    b2Fixture* CreateFixture(ColliderRecord& record, const b2Shape& shape);
    void DestroyPieceFixture(ColliderRecord& record, std::size_t piece);
    // Calls f(record, shape, transform) for every piece of a collider without
    // fixtures whose world box meets `box`; f returns false to stop.
    template <class F>
    void ForEachShapeOnly(const b2AABB& box, unsigned mask, F f);

    // Coarse triggers (PhysicsTriggers.cpp).
    void TriggerPass();
    bool PlaceCoarse(ColliderRecord& record);
    void CoarseAgainstFixtures(ColliderRecord& record);

    // Queries (PhysicsQueries.cpp).
    [[nodiscard]] ColliderRecord* FirstContaining(Vec2 point, unsigned mask);

    // Pairs and callbacks (PhysicsContacts.cpp).
    ContactPair& PairOf(ColliderRecord& a, ColliderRecord& b);
    void EndPairsOf(ColliderRecord& record);
    void ErasePair(std::map<std::uint64_t, ContactPair>::iterator& it);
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
    double box2dStepSeconds = 0.0;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::map<std::uint64_t, ContactPair> pairs;

    // Fixtures a layer has in the broad phase.
    std::array<int, Layers::MAX_LAYERS> fixturesOnLayer{};
    // Colliders that bring on-demand ones near (partners), and coarse triggers;
    // rebuilt when `shapeListsDirty`.
    std::vector<ColliderRecord*> partners;
    std::vector<ColliderRecord*> coarse;
    bool shapeListsDirty = true;
    unsigned partnerLayers = 0;
    // Some collider may be unresolved (new, or its way to its body changed),
    // some shape may await its rebuild.
    bool unresolvedPending = true;
    bool shapesPending = true;
    std::uint64_t queryCount = 0;
};

// The world box around a box in a body's frame.
inline b2AABB WorldBox(const b2AABB& local, const b2Transform& xf) {
    const b2Vec2 center = b2Mul(xf, local.GetCenter());
    const b2Vec2 half = local.GetExtents();
    // The turned box's half extents along the world axes.
    // A hair more, so that rounding never makes it smaller than the shapes' own boxes.
    constexpr float slack = 1e-4f;
    const b2Vec2 reach{std::fabs(xf.q.c) * half.x + std::fabs(xf.q.s) * half.y + slack,
                       std::fabs(xf.q.s) * half.x + std::fabs(xf.q.c) * half.y + slack};
    return {center - reach, center + reach};
}

template <class F>
void PhysicsWorldImpl::ForEachShapeOnly(const b2AABB& box, unsigned mask, F f) {
    for (auto& owned : bodies) {
        BodyRecord& body = *owned;
        if (body.body == nullptr) {
            continue;
        }
        RefreshBodyShapes(body);
        if (body.shapeOnlyCount == 0) {
            continue;
        }
        const b2Transform& xf = body.body->GetTransform();
        if (!b2TestOverlap(WorldBox(body.shapeOnlyBox, xf), box)) {
            continue;
        }
        for (ColliderRecord* record : body.colliders) {
            if (record->mode == ShapeMode::Fixtures || record->shapeDirty || !InMask(*record, mask)) {
                continue;
            }
            for (std::size_t i = 0; i < record->shapes.size(); ++i) {
                // A piece with a fixture is found in the broad phase.
                if (i < record->pieceFixtures.size() && record->pieceFixtures[i] != nullptr) {
                    continue;
                }
                b2AABB shapeBox;
                record->shapes[i]->ComputeAABB(&shapeBox, xf, 0);
                if (b2TestOverlap(shapeBox, box) && !f(*record, *record->shapes[i], xf)) {
                    return;
                }
            }
        }
    }
}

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
inline unsigned LayerBit(int layer) { return layer >= 0 && layer < Layers::MAX_LAYERS ? 1u << layer : 0u; }

// Inline: every query asks it of each collider near the query, thousands a query in a pile of rings.
inline bool PhysicsWorldImpl::InMask(const ColliderRecord& record, unsigned mask) {
    // The live layer: a game that moves a dot to a hidden layer queries it at once.
    const int layer = record.collider->GetObject().Layer();
    return (mask & LayerBit(layer)) != 0;
}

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

// A body's mass summed shape by shape at our density, as Box2D's ResetMassData
// sums it: start from MassSum(), add each shape, then finish.
[[nodiscard]] inline b2MassData MassSum() { return {0.0f, {0.0f, 0.0f}, 0.0f}; }
void AddShapeMass(b2MassData& sum, const b2Shape& shape);
// The centre from the summed moments; a body without area weighs 1 kg, as in Box2D.
void FinishMassSum(b2MassData& sum);

}  // namespace inkloop::platform
