// Keeping Box2D in step with the scene: bodies follow moved transforms,
// colliders find their bodies and rebuild changed shapes, and moving bodies
// are written back after the step.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

namespace {

// A transform closer than this to where the body was put stays where it is:
// reparenting recomputes world placements with float round-off, which must
// not read as a game move.
constexpr float MOVE_TOLERANCE = 1e-5f;      // world units
constexpr float TURN_TOLERANCE = 1e-3f;      // degrees
// The longest shift an ancestor's move may give a body in one step and still
// carry it; a longer one puts it there at once (a jump, not a ride).
constexpr float MAX_CARRY = 0.5f;            // world units

b2BodyType BodyTypeToB2(BodyType type) {
    switch (type) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

bool Moved(const PlanePose& now, const PlanePose& before) {
    float turn = std::fmod(now.angle - before.angle, 360.0f);
    if (turn > 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    return std::fabs(now.position.x - before.position.x) > MOVE_TOLERANCE ||
           std::fabs(now.position.y - before.position.y) > MOVE_TOLERANCE || std::fabs(turn) > TURN_TOLERANCE;
}

void SnapshotLocals(BodyRecord& record) {
    const Transform& transform = record.object->GetTransform();
    record.syncedParent = record.object->Parent();
    record.syncedLocalPosition = transform.LocalPosition();
    record.syncedLocalEuler = transform.LocalEulerAngles();
}

bool SameLinks(const std::vector<ColliderLink>& a, const std::vector<ColliderLink>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].object != b[i].object || !(a[i].position == b[i].position) || !(a[i].euler == b[i].euler) ||
            !(a[i].scale == b[i].scale)) {
            return false;
        }
    }
    return true;
}

void MarkShapesDirty(BodyRecord& record) {
    for (ColliderRecord* collider : record.colliders) {
        MarkShapeDirty(*collider);
    }
}

}  // namespace

namespace {
bool InsideWorld(Vec2 point, float reach) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(reach) &&
           std::fabs(point.x) + reach <= WORLD_BOUND && std::fabs(point.y) + reach <= WORLD_BOUND;
}

// Box2D's tree aborts on boxes that overflow, so no shape reaches beyond the world.
bool InsideWorld(const ShapePiece& piece) {
    if (piece.kind == ShapePiece::Kind::Circle) {
        return InsideWorld(piece.center, piece.radius);
    }
    for (int i = 0; i < piece.polygon.count; ++i) {
        if (!InsideWorld(piece.polygon.points[static_cast<std::size_t>(i)], 0.0f)) {
            return false;
        }
    }
    return true;
}
}  // namespace

b2Vec2 ToB2Position(Vec2 position) {
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::fabs(position.x) <= WORLD_BOUND &&
        std::fabs(position.y) <= WORLD_BOUND) {
        return ToB2(position);
    }
    const auto inside = [](float v) { return std::isfinite(v) ? std::clamp(v, -WORLD_BOUND, WORLD_BOUND) : 0.0f; };
    const b2Vec2 kept{inside(position.x), inside(position.y)};
    Log::Warning("a body at (" + std::to_string(position.x) + ", " + std::to_string(position.y) +
                 ") is outside the world; kept at (" + std::to_string(kept.x) + ", " + std::to_string(kept.y) + ")");
    return kept;
}

float ToB2Angle(float degrees) {
    return std::isfinite(degrees) ? std::fmod(degrees, 360.0f) * DEG_TO_RAD : 0.0f;
}

PlanePose ReadPose(const SceneObject& object) {
    const Transform& transform = object.GetTransform();
    PlanePose pose;
    pose.world = transform.LocalToWorldMatrix();
    pose.position = pose.world.t.XY();
    pose.z = pose.world.t.z;
    pose.angle = std::atan2(pose.world.m[1][0], pose.world.m[0][0]) * RAD_TO_DEG;
    pose.scale = transform.LossyScale();
    return pose;
}

// The mass of a body's shapes at our density, summed as Box2D's ResetMassData
// would. Fixtures carry no density in Box2D itself: its own ResetMassData
// (run by SetType, CreateFixture and DestroyFixture) aborts on a central
// inertia that rounding brings to zero or below, and with no density it has
// nothing to round. ApplyBodyMass then sets the real mass.
b2MassData ShapesMassData(const b2Body& body) {
    b2MassData sum = MassSum();
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        AddShapeMass(sum, *fixture->GetShape());
    }
    FinishMassSum(sum);
    return sum;
}

void PhysicsWorldImpl::ApplyBodyMass(BodyRecord& record) {
    record.massDirty = false;
    b2Body* body = record.body;
    if (body == nullptr || body->GetType() != b2_dynamicBody) {
        return;
    }
    RefreshBodyShapes(record);
    // Box2D knows only the fixtures; the shapes kept outside it weigh as much.
    b2MassData data = record.shapeOnlyCount > 0 ? ShapeMass(record) : ShapesMassData(*body);
    const float centerSquared = b2Dot(data.center, data.center);
    const float centralInertia = data.I - data.mass * centerSquared;
    const RigidBody* rigidBody = record.rigidBody;
    if (rigidBody != nullptr && rigidBody->mass > 0.0f) {
        // Scale the density's mass and inertia to the mass asked for; the centre stays.
        const float wanted = rigidBody->mass;
        data.I = centralInertia > 0.0f ? centralInertia * (wanted / data.mass) + wanted * centerSquared : 0.0f;
        data.mass = wanted;
    }
    // SetMassData aborts on a central inertia that rounds to zero or below:
    // such a body (shapes without area, or pieces far from its origin as a
    // stroke drawn off screen) keeps its mass and does not turn. The margin
    // of a few rounding steps keeps Box2D's own sum on the same side.
    const float central = data.I - data.mass * centerSquared;
    if (!(central > 8.0f * FLT_EPSILON * data.I)) {
        data.I = 0.0f;
    }
    body->SetMassData(&data);
}

void PhysicsWorldImpl::ApplyBodyType(BodyRecord& record) {
    const RigidBody& rigidBody = *record.rigidBody;
    b2Body* body = record.body;
    const b2BodyType type = BodyTypeToB2(rigidBody.type);
    if (body->GetType() != type) {
        // Box2D ends the body's contacts here and makes new ones in the next
        // step: the pairs see both within one step and report nothing between.
        body->SetType(type);
        if (type != b2_staticBody) {
            body->SetAwake(true);
        }
        // SetType leaves Box2D's search for new contacts until the end of the
        // next step; a transform set in place asks for it at its start, so a
        // pair that changes hands between Box2D and our pass has no gap.
        body->SetTransform(body->GetPosition(), body->GetAngle());
        record.touched = true;
    }
    body->SetFixedRotation(rigidBody.fixedRotation);
    ApplyBodyMass(record);
}

void PhysicsWorldImpl::CreatePendingBodies() {
    for (auto& owned : bodies) {
        BodyRecord& record = *owned;
        if (record.body != nullptr || record.rigidBody == nullptr) {
            continue;
        }
        const RigidBody& rigidBody = *record.rigidBody;
        record.synced = ReadPose(*record.object);
        SnapshotLocals(record);
        b2BodyDef def;
        def.type = BodyTypeToB2(rigidBody.type);
        def.position = ToB2Position(record.synced.position);
        def.angle = ToB2Angle(record.synced.angle);
        def.linearVelocity = platform::ToB2(rigidBody.velocity);
        def.angularVelocity = rigidBody.angularVelocity * DEG_TO_RAD;
        def.linearDamping = rigidBody.linearDamping;
        def.angularDamping = rigidBody.angularDamping;
        def.fixedRotation = rigidBody.fixedRotation;
        def.bullet = rigidBody.bullet;
        def.gravityScale = rigidBody.gravityScale;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
        record.body = world->CreateBody(&def);
        record.bodyPosition = record.body->GetPosition();
        record.bodyAngle = record.body->GetAngle();
        record.massDirty = true;
    }
}

// Transforms moved by game code since the last exchange move their bodies:
// static and kinematic ones, dynamic ones teleported, bodies whose parent moved.
// A body that has not moved itself while an ancestor without it moved, by a
// short shift and no turn: a rider on a moving platform, or the platform
// under its moving root.
bool PhysicsWorldImpl::CarriedBy(const BodyRecord& record, const PlanePose& now) {
    const Transform& transform = record.object->GetTransform();
    if (record.body->GetType() == b2_staticBody || record.object->Parent() != record.syncedParent ||
        !(transform.LocalPosition() == record.syncedLocalPosition) ||
        !(transform.LocalEulerAngles() == record.syncedLocalEuler)) {
        return false;
    }
    PlanePose turnedOnly = now;
    turnedOnly.position = record.synced.position;
    return !Moved(turnedOnly, record.synced) && Vec2::Distance(now.position, record.synced.position) <= MAX_CARRY;
}

void PhysicsWorldImpl::PollBodies() {
    for (auto& owned : bodies) {
        BodyRecord& record = *owned;
        if (record.body == nullptr) {
            continue;
        }
        const PlanePose now = ReadPose(*record.object);
        if (!(now.scale == record.synced.scale)) {
            MarkShapesDirty(record);
            record.synced.scale = now.scale;
        }
        if (Moved(now, record.synced) && CarriedBy(record, now)) {
            record.carry = ToB2Position(now.position) - record.body->GetPosition();
            record.body->SetAwake(true);
            record.synced = now;
            record.touched = true;
        } else if (Moved(now, record.synced)) {
            record.body->SetTransform(ToB2Position(now.position), ToB2Angle(now.angle));
            if (record.body->GetType() == b2_dynamicBody) {
                record.body->SetAwake(true);
            }
            record.synced = now;
            record.touched = true;
            record.bodyPosition = record.body->GetPosition();
            record.bodyAngle = record.body->GetAngle();
        }
        SnapshotLocals(record);
    }
}

// A query between steps only brings in what is unresolved; when nothing is,
// it walks no collider.
void PhysicsWorldImpl::ResolveAndPollColliders(bool poll) {
    if (!poll && !unresolvedPending) {
        return;
    }
    unresolvedPending = false;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRecord& record = *colliders[i];
        if (poll && record.resolved) {
            PollCollider(record);
        }
        if (!record.resolved) {
            Resolve(record);
        }
    }
}

// Finds the collider's body: the nearest RigidBody at or above its object,
// else a static body of its own.
void PhysicsWorldImpl::Resolve(ColliderRecord& record) {
    SceneObject& object = record.collider->GetObject();
    record.ancestry.clear();
    RigidBody* found = nullptr;
    std::size_t foundAt = 0;
    for (SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        record.ancestry.push_back(at);
        if (found == nullptr) {
            if (auto rigidBody = at->GetComponent<RigidBody>()) {
                found = rigidBody.Get();
                foundAt = record.ancestry.size() - 1;
            }
        }
    }
    BodyRecord* target = nullptr;
    if (found != nullptr && found->record != nullptr && found->record->body != nullptr) {
        target = found->record;
    }

    std::vector<ColliderLink> links;
    if (found != nullptr) {
        for (std::size_t i = 0; i < foundAt; ++i) {
            const Transform& transform = record.ancestry[i]->GetTransform();
            links.push_back({record.ancestry[i], transform.LocalPosition(), transform.LocalEulerAngles(),
                             transform.LocalScale()});
        }
    }
    // Still the same body by the same way down, as when a line with its dots
    // is moved under a platform: the fixtures stand as they are.
    if (target != nullptr && record.body == target && !record.ownsBody && SameLinks(links, record.links)) {
        record.resolved = true;
        return;
    }

    DestroyFixtures(record);
    shapeListsDirty = true;
    if (record.body != nullptr && (record.ownsBody || record.body != target)) {
        BodyRecord* old = record.body;
        std::erase(old->colliders, &record);
        old->massDirty = true;
        old->shapesDirty = true;
        record.body = nullptr;
        if (record.ownsBody) {
            record.ownsBody = false;
            DestroyBodyRecord(*old);
        }
    }

    record.links = std::move(links);
    if (found == nullptr) {
        BodyRecord& own = NewBodyRecord(object, nullptr);
        own.synced = ReadPose(object);
        SnapshotLocals(own);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2Position(own.synced.position);
        def.angle = ToB2Angle(own.synced.angle);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&own);
        own.body = world->CreateBody(&def);
        own.bodyPosition = own.body->GetPosition();
        own.bodyAngle = own.body->GetAngle();
        target = &own;
        record.ownsBody = true;
    }
    if (target != nullptr && record.body != target) {
        target->colliders.push_back(&record);
        target->shapesDirty = true;
    }
    record.body = target;
    record.layer = object.Layer();
    record.isTrigger = record.collider->isTrigger;
    platform::MarkShapeDirty(record);
    record.resolved = true;
}

void PhysicsWorldImpl::PollCollider(ColliderRecord& record) {
    // Walk up only through parents still verified, so no stale pointer is read.
    const auto& ancestry = record.ancestry;
    for (std::size_t i = 0; i + 1 < ancestry.size(); ++i) {
        if (ancestry[i]->Parent() != ancestry[i + 1]) {
            MarkUnresolved(record);
            return;
        }
    }
    if (ancestry.empty() || ancestry.back()->Parent() != nullptr) {
        MarkUnresolved(record);
        return;
    }
    for (ColliderLink& link : record.links) {
        const Transform& transform = link.object->GetTransform();
        if (!(transform.LocalPosition() == link.position) || !(transform.LocalEulerAngles() == link.euler) ||
            !(transform.LocalScale() == link.scale)) {
            link.position = transform.LocalPosition();
            link.euler = transform.LocalEulerAngles();
            link.scale = transform.LocalScale();
            platform::MarkShapeDirty(record);
        }
    }
    const int layer = record.collider->Layer();
    if (layer != record.layer) {
        if ((partnerLayers & (LayerBit(layer) | LayerBit(record.layer))) != 0) {
            shapeListsDirty = true;
        }
        CountFixtures(record.layer, -static_cast<int>(record.fixtures.size()));
        record.layer = layer;
        CountFixtures(record.layer, static_cast<int>(record.fixtures.size()));
        for (b2Fixture* fixture : record.fixtures) {
            fixture->Refilter();
        }
        record.placementDirty = true;
        if (record.body != nullptr) {
            record.body->touched = true;
        }
    }
    if (record.collider->isTrigger != record.isTrigger) {
        record.isTrigger = record.collider->isTrigger;
        for (b2Fixture* fixture : record.fixtures) {
            fixture->SetSensor(record.isTrigger);
        }
        if (record.body != nullptr) {
            record.body->touched = true;
        }
    }
    // A new layer may be on demand, a trigger of several pieces is coarse:
    // the shape is made again the other way.
    const std::size_t pieces = record.mode == ShapeMode::Fixtures ? record.fixtures.size() : record.shapes.size();
    if (ModeOf(record, pieces) != record.mode) {
        platform::MarkShapeDirty(record);
    }
}

void PhysicsWorldImpl::DestroyFixtures(ColliderRecord& record) {
    CountFixtures(record.layer, -static_cast<int>(record.fixtures.size()));
    std::fill(record.pieceFixtures.begin(), record.pieceFixtures.end(), nullptr);
    if (record.body != nullptr && record.body->body != nullptr) {
        for (b2Fixture* fixture : record.fixtures) {
            // Ends Box2D's contacts of the fixture through EndContact.
            record.body->body->DestroyFixture(fixture);
        }
        if (!record.fixtures.empty()) {
            record.body->massDirty = true;
            record.body->touched = true;
        }
    }
    record.fixtures.clear();
}

void PhysicsWorldImpl::RebuildDirtyShapes() {
    if (shapesPending) {
        shapesPending = false;
        for (auto& owned : colliders) {
            ColliderRecord& record = *owned;
            if (record.shapeDirty) {
                if (record.resolved && record.body != nullptr) {
                    RebuildShape(record);
                }
                // Not yet placed, or not rebuilt: looked at again next time.
                shapesPending = shapesPending || record.shapeDirty;
            }
        }
    }
    for (auto& owned : bodies) {
        if (owned->massDirty) {
            ApplyBodyMass(*owned);
        }
    }
}

namespace {

std::unique_ptr<b2Shape> MakeShape(const ShapePiece& piece) {
    if (piece.kind == ShapePiece::Kind::Circle) {
        auto circle = std::make_unique<b2CircleShape>();
        circle->m_p = ToB2(piece.center);
        circle->m_radius = piece.radius;
        return circle;
    }
    // Every polygon piece passed ConvexShapeCheck, so Set cannot abort.
    b2Vec2 points[b2_maxPolygonVertices];
    for (int i = 0; i < piece.polygon.count; ++i) {
        points[i] = ToB2(piece.polygon.points[static_cast<std::size_t>(i)]);
    }
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->Set(points, piece.polygon.count);
    return polygon;
}

}  // namespace

void PhysicsWorldImpl::RebuildShape(ColliderRecord& record) {
    DestroyFixtures(record);
    record.shapeDirty = false;
    BodyRecord& body = *record.body;
    // The body's frame as its transform has it: the shape depends only on
    // where the collider sits relative to its body's object.
    const PlanePose pose = ReadPose(*body.object);
    const Affine frame = Affine::FromTrs({pose.position.x, pose.position.y, 0.0f}, {0.0f, 0.0f, pose.angle},
                                         {1.0f, 1.0f, 1.0f});
    const Affine toBody = frame.Inverse() * record.collider->GetTransform().LocalToWorldMatrix();
    std::vector<ShapePiece> pieces;
    record.collider->BuildPieces(toBody, pieces);

    const ShapeMode mode = ModeOf(record, pieces.size());
    if (mode != record.mode || mode != ShapeMode::Fixtures) {
        shapeListsDirty = true;
    }
    record.mode = mode;
    record.shapes.clear();
    record.shapeBoxes.clear();
    record.localBox = {};
    b2Transform identity;
    identity.SetIdentity();
    for (const ShapePiece& piece : pieces) {
        if (!InsideWorld(piece)) {
            Log::Warning("a piece of the collider on " + record.collider->GetObject().Name() +
                         " lies outside the world and is left out");
            continue;
        }
        record.shapes.push_back(MakeShape(piece));
        b2AABB box;
        record.shapes.back()->ComputeAABB(&box, identity, 0);
        record.shapeBoxes.push_back(box);
        if (record.shapes.size() == 1) {
            record.localBox = box;
        } else {
            record.localBox.Combine(box);
        }
    }
    record.pieceFixtures.assign(mode == ShapeMode::OnDemand ? record.shapes.size() : 0, nullptr);
    record.placementDirty = true;
    body.shapesDirty = true;
    if (mode == ShapeMode::Fixtures) {
        for (const auto& shape : record.shapes) {
            CreateFixture(record, *shape);
        }
        record.shapes.clear();
        record.shapeBoxes.clear();
    }
    body.massDirty = true;
    body.touched = true;
}

void PhysicsWorldImpl::ApplyMoves(float dt) {
    for (auto& owned : bodies) {
        BodyRecord& record = *owned;
        if (record.carry && record.body != nullptr && dt > 0.0f && !record.moveTarget) {
            record.carryVelocity = (1.0f / dt) * *record.carry;
            record.body->SetLinearVelocity(record.body->GetLinearVelocity() + record.carryVelocity);
        }
        record.carry.reset();
        if (!record.moveTarget || record.body == nullptr || dt <= 0.0f) {
            continue;
        }
        record.velocityBeforeMove = record.body->GetLinearVelocity();
        record.carry.reset();  // the move asked for goes first
        const b2Vec2 target = ToB2Position(*record.moveTarget);
        record.body->SetLinearVelocity((1.0f / dt) * (target - record.body->GetPosition()));
        record.body->SetAwake(true);
    }
}

void PhysicsWorldImpl::RestoreMoves() {
    for (auto& owned : bodies) {
        BodyRecord& record = *owned;
        if (record.body != nullptr && (record.carryVelocity.x != 0.0f || record.carryVelocity.y != 0.0f)) {
            // Its own velocity is what the step made of it, less the ride.
            record.body->SetLinearVelocity(record.body->GetLinearVelocity() - record.carryVelocity);
        }
        record.carryVelocity.SetZero();
        if (record.moveTarget && record.body != nullptr) {
            record.body->SetLinearVelocity(record.velocityBeforeMove);
        }
        record.moveTarget.reset();
    }
}

// Moving bodies carry their transforms along. A transform that game code set
// during the callbacks keeps its new place: the next step moves the body there.
void PhysicsWorldImpl::WriteBack() {
    for (auto& owned : bodies) {
        BodyRecord& record = *owned;
        b2Body* body = record.body;
        if (body == nullptr || record.rigidBody == nullptr || body->GetType() == b2_staticBody || !body->IsAwake()) {
            continue;
        }
        const b2Vec2 position = body->GetPosition();
        const float angle = body->GetAngle();
        if (position == record.bodyPosition && angle == record.bodyAngle) {
            continue;
        }
        Transform& transform = record.object->GetTransform();
        // A body whose object game code moved in the callbacks (or whose parent
        // moved it) follows the object at the next step. Reparenting that keeps
        // the world placement is no move: the body is written back as usual.
        if (Moved(ReadPose(*record.object), record.synced)) {
            continue;
        }
        transform.SetPosition({position.x, position.y, record.synced.z});
        transform.SetRotationZ(angle * RAD_TO_DEG);
        record.synced = ReadPose(*record.object);
        SnapshotLocals(record);
        record.bodyPosition = position;
        record.bodyAngle = angle;
    }
}

}  // namespace inkloop::platform
