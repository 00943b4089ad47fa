/*
 * Runs a Box2D world as a system of the scene, with PhysicsWorld as a thin front that forwards to
 * PhysicsWorldImpl and turns collider records into Ref handles. Components and Box2D are linked by
 * records: Register makes one and points the component at it, and the component's pointer is
 * cleared again when it is unregistered or the world is torn down. Registering only notes that
 * work is pending. Step or SyncForQuery later creates bodies, matches colliders to them and
 * rebuilds shapes, in that order. Step goes on to simulate, look for overlaps, deliver events and
 * write results back.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

PhysicsWorld::PhysicsWorld(Scene& owner, PhysicsSettings settings)
    : scene(owner), impl(std::make_unique<PhysicsWorldImpl>(owner, std::move(settings))) {}

PhysicsWorld::~PhysicsWorld() {
    // Components look the world up through the scene: leave it before going.
    scene.RemoveSystem(*this);
}

const PhysicsSettings& PhysicsWorld::Settings() const { return impl->Settings(); }

void PhysicsWorld::OnFixedStep(float step) { impl->Step(step); }

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask) {
    return impl->Raycast(origin, direction, distance, mask);
}

// Asks for one result at most; with nothing found the returned Ref is empty, so callers must check
// it.
Ref<Collider> PhysicsWorld::OverlapCircle(Vec2 center, float radius, unsigned mask) {
    const auto found = impl->OverlapCircle(center, radius, mask, 1);
    return found.empty() ? Ref<Collider>() : found.front()->collider->SelfRef<Collider>();
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, unsigned mask, int maxResults) {
    std::vector<Ref<Collider>> result;
    // Must come before the cast to std::size_t below: a maxResults of -1 would turn into the
    // largest possible limit instead of no results.
    if (maxResults <= 0) {
        return result;
    }
    for (ColliderRecord* record : impl->OverlapCircle(center, radius, mask, static_cast<std::size_t>(maxResults))) {
        result.push_back(record->collider->SelfRef<Collider>());
    }
    return result;
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapCircleAllReaching(Vec2 center, float radius, unsigned mask,
                                                                  const WorldBounds& reaching) {
    std::vector<Ref<Collider>> result;
    for (ColliderRecord* record :
         impl->OverlapCircle(center, radius, mask, std::numeric_limits<std::size_t>::max(), &reaching)) {
        // The record holds it as a Collider already: no cast, as SelfRef would make.
        result.push_back(record->collider->GetObject().RefTo(record->collider));
    }
    return result;
}

std::optional<RaycastHit> PhysicsWorld::BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction,
                                                float distance, unsigned mask) {
    return impl->BoxCast(center, size, angleDegrees, direction, distance, mask);
}

bool PhysicsWorld::OverlapPoint(Vec2 point, unsigned mask) { return impl->OverlapPoint(point, mask); }

PhysicsStats PhysicsWorld::Stats() const { return impl->Stats(); }

PhysicsWorldImpl::PhysicsWorldImpl(Scene& owner, PhysicsSettings physicsSettings)
    : scene(owner), settings(std::move(physicsSettings)), world(std::make_unique<b2World>(ToB2(PhysicsWorld::GRAVITY))) {
    // This object is both listener and filter, so Box2D calls back into it in the middle of
    // world->Step.
    world->SetContactListener(this);
    world->SetContactFilter(this);
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
}

PhysicsWorldImpl::~PhysicsWorldImpl() { DetachAll(); }

// Components outlive the world in many a teardown: they must not point into it.
void PhysicsWorldImpl::DetachAll() {
    for (auto& record : colliders) {
        record->collider->record = nullptr;
    }
    for (auto& record : bodies) {
        if (record->rigidBody != nullptr) {
            record->rigidBody->record = nullptr;
        }
    }
    // Pairs point at collider records, so they go before the records are freed below.
    pairs.clear();
    // b2World's destructor frees bodies and fixtures without calling listeners.
    world->SetContactListener(nullptr);
    world.reset();
    colliders.clear();
    bodies.clear();
}

// Bodies and colliders enabled before the world was registered join at the
// first step or query.
void PhysicsWorldImpl::EnsureAttached() {
    if (attached) {
        return;
    }
    // Raised before the walk, so the scene is scanned only once; components enabled later have to
    // come in through Register.
    attached = true;
    scene.ForEachObject([this](SceneObject& object) {
        if (!object.ActiveInHierarchy() || object.IsDormant()) {
            return false;
        }
        for (std::size_t i = 0; i < object.Components().size(); ++i) {
            Component* component = object.Components()[i].get();
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            if (auto* body = dynamic_cast<RigidBody*>(component)) {
                Register(*body);
            } else if (auto* collider = dynamic_cast<Collider*>(component)) {
                Register(*collider);
            }
        }
        return true;
    });
}

void PhysicsWorldImpl::Register(Collider& collider) {
    // Makes a second call harmless, as when a component already registered is met again by the
    // walk in EnsureAttached.
    if (collider.record != nullptr) {
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    // Bodies draw from the same counter, so an id is never shared between a collider and a body.
    record->id = nextId++;
    record->collider = &collider;
    record->shapesPending = &shapesPending;
    shapesPending = true;
    collider.record = record.get();
    colliders.push_back(std::move(record));
    unresolvedPending = true;
}

// The order matters. The record leaves its body's list before DestroyBodyRecord runs, or that
// would mark this dying collider unresolved. Its pairs are ended while the record still exists,
// and erasing it from colliders comes last because that frees it.
void PhysicsWorldImpl::Unregister(Collider& collider) {
    ColliderRecord* record = collider.record;
    if (record == nullptr) {
        return;
    }
    DestroyFixtures(*record);
    shapeListsDirty = true;
    if (record->body != nullptr) {
        BodyRecord* body = record->body;
        std::erase(body->colliders, record);
        body->shapesDirty = true;
        // A body that exists just for this collider goes with it; a shared one stays and needs its
        // mass worked out again.
        if (record->ownsBody) {
            DestroyBodyRecord(*body);
        } else {
            body->massDirty = true;
        }
    }
    EndPairsOf(*record);
    collider.record = nullptr;
    std::erase_if(colliders, [record](const std::unique_ptr<ColliderRecord>& r) { return r.get() == record; });
}

void PhysicsWorldImpl::MarkShapeDirty(Collider& collider) {
    if (collider.record != nullptr) {
        platform::MarkShapeDirty(*collider.record);
    }
}

void PhysicsWorldImpl::Register(RigidBody& rigidBody) {
    if (rigidBody.record != nullptr) {
        return;
    }
    BodyRecord& record = NewBodyRecord(rigidBody.GetObject(), &rigidBody);
    rigidBody.record = &record;
    // Colliders at or below this object may now belong to the new body, so they have to look for
    // their body again.
    MarkSubtreeUnresolved(rigidBody.GetObject());
}

void PhysicsWorldImpl::Unregister(RigidBody& rigidBody) {
    BodyRecord* record = rigidBody.record;
    if (record == nullptr) {
        return;
    }
    if (record->body != nullptr) {
        // Kept for when the body comes back.
        rigidBody.velocity = FromB2(record->body->GetLinearVelocity());
        // Box2D keeps angular velocity in radians per second, the component in degrees: 3.14
        // becomes about 180.
        rigidBody.angularVelocity = record->body->GetAngularVelocity() * RAD_TO_DEG;
    }
    rigidBody.record = nullptr;
    DestroyBodyRecord(*record);
}

BodyRecord& PhysicsWorldImpl::NewBodyRecord(SceneObject& object, RigidBody* rigidBody) {
    auto record = std::make_unique<BodyRecord>();
    record->id = nextId++;
    record->object = &object;
    record->rigidBody = rigidBody;
    // The record lives on the heap behind a unique_ptr, so this reference and the component's
    // pointer stay good when bodies grows or shrinks.
    BodyRecord& added = *record;
    bodies.push_back(std::move(record));
    return added;
}

// Its colliders lose their fixtures with it and look for a body again.
void PhysicsWorldImpl::DestroyBodyRecord(BodyRecord& body) {
    shapeListsDirty = true;
    for (ColliderRecord* collider : body.colliders) {
        // Done before DestroyBody, which frees the fixtures still on the body and would leave the
        // collider records pointing at them.
        DestroyFixtures(*collider);
        collider->body = nullptr;
        collider->ownsBody = false;
        MarkUnresolved(*collider);
    }
    body.colliders.clear();
    if (body.body != nullptr) {
        // Ends Box2D's contacts of the body through EndContact.
        world->DestroyBody(body.body);
        body.body = nullptr;
    }
    BodyRecord* gone = &body;
    // Frees the record: neither body nor a pointer to it may be used after this.
    std::erase_if(bodies, [gone](const std::unique_ptr<BodyRecord>& r) { return r.get() == gone; });
}

void PhysicsWorldImpl::MarkSubtreeUnresolved(const SceneObject& object) {
    for (auto& record : colliders) {
        // Goes by the ancestry stored in each record, so a collider several levels below the
        // object is found without walking the scene.
        if (std::find(record->ancestry.begin(), record->ancestry.end(), &object) != record->ancestry.end()) {
            MarkUnresolved(*record);
        }
    }
}

void PhysicsWorldImpl::Step(float dt) {
    EnsureAttached();
    CreatePendingBodies();
    PollBodies();
    ResolveAndPollColliders(true);
    RebuildDirtyShapes();
    UpdateOnDemandFixtures(dt);
    // Paired with RestoreMoves, which has to follow directly after the Box2D step, before overlaps
    // are looked for.
    ApplyMoves(dt);
    const auto started = std::chrono::steady_clock::now();
    world->Step(dt, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
    box2dStepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RestoreMoves();
    // Raised before the overlap passes, which stamp pairs with the new number. If pass goes from 7
    // to 8, TriggerPass restamps a pair marked 7 as 8 when neither trigger moved; one left at 7
    // was not found overlapping this time.
    ++pass;
    OverlapPass();
    TriggerPass();
    // Waits for both passes, so that overlaps from either are known before events go out.
    DeliverEvents();
    WriteBack();
}

// The part of Step that brings Box2D up to date without advancing time: no simulation, no new pass
// and no events.
void PhysicsWorldImpl::SyncForQuery() {
    EnsureAttached();
    CreatePendingBodies();
    ResolveAndPollColliders(false);
    RebuildDirtyShapes();
}

PhysicsStats PhysicsWorldImpl::Stats() const {
    PhysicsStats stats;
    // Time of the last Box2D step alone, without the passes around it; the counts below are read
    // from the world at the moment of the call.
    stats.box2dStepSeconds = box2dStepSeconds;
    stats.bodies = world->GetBodyCount();
    stats.proxies = world->GetProxyCount();
    stats.contacts = world->GetContactCount();
    return stats;
}

}  // namespace inkloop::platform
