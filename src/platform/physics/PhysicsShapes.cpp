// Colliders that keep their shapes outside Box2D's broad phase, where every
// fixture pairs with every fixture near it whatever the layers say. The
// pieces of a collider on an on-demand layer (a line's band and dots) get
// fixtures only while a collider they collide with comes near them. A
// trigger of many pieces (a line's trigger copy of its band) never gets
// fixtures: the trigger pass tests its pieces itself. Queries and masses see
// both kinds as if all their pieces were always there.

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

namespace inkloop::platform {

namespace {

// How close a partner brings a piece's fixture, and how far it must go again
// before the fixture leaves; both on top of what either side travels in
// STEPS_OF_TRAVEL steps at its present speed.
constexpr float NEAR_MARGIN = 0.25f;   // world units
constexpr float LEAVE_MARGIN = 0.5f;   // world units
constexpr float STEPS_OF_TRAVEL = 2.0f;

b2AABB Grown(b2AABB box, float by) {
    box.lowerBound -= b2Vec2(by, by);
    box.upperBound += b2Vec2(by, by);
    return box;
}

// How far any point of a body within `reach` of its centre of mass may move
// in STEPS_OF_TRAVEL steps, turning included.
float Travel(const b2Body& body, float reach, float dt) {
    const float speed = body.GetLinearVelocity().Length() + std::fabs(body.GetAngularVelocity()) * reach;
    return speed * dt * STEPS_OF_TRAVEL;
}

// The farthest a point of the box lies from the body's centre of mass.
float ReachOf(const b2Body& body, const b2AABB& local) {
    const b2Vec2 c = body.GetLocalCenter();
    const float dx = std::max(std::fabs(local.lowerBound.x - c.x), std::fabs(local.upperBound.x - c.x));
    const float dy = std::max(std::fabs(local.lowerBound.y - c.y), std::fabs(local.upperBound.y - c.y));
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void AddShapeMass(b2MassData& sum, const b2Shape& shape) {
    b2MassData part;
    shape.ComputeMass(&part, SHAPE_DENSITY);
    sum.mass += part.mass;
    sum.center += part.mass * part.center;
    sum.I += part.I;
}

void FinishMassSum(b2MassData& sum) {
    if (sum.mass > 0.0f) {
        sum.center *= 1.0f / sum.mass;
    } else {
        sum.mass = 1.0f;
    }
}

ShapeMode PhysicsWorldImpl::ModeOf(const ColliderRecord& record, std::size_t pieces) const {
    if (settings.IsOnDemand(record.layer)) {
        return ShapeMode::OnDemand;
    }
    return record.isTrigger && pieces > 1 ? ShapeMode::Coarse : ShapeMode::Fixtures;
}

void PhysicsWorldImpl::CountFixtures(int layer, int count) {
    if (layer >= 0 && layer < Layers::MAX_LAYERS) {
        fixturesOnLayer[static_cast<std::size_t>(layer)] += count;
    }
}

void PhysicsWorldImpl::RefreshShapeLists() {
    if (!shapeListsDirty) {
        return;
    }
    shapeListsDirty = false;
    partnerLayers = 0;
    const unsigned onDemand = settings.OnDemandMask();
    for (int layer = 0; layer < Layers::MAX_LAYERS; ++layer) {
        if (((onDemand >> layer) & 1u) != 0) {
            partnerLayers |= settings.CollisionMask(layer);
        }
    }
    // The settings refuse on-demand layers that collide with each other.
    partnerLayers &= ~onDemand;
    partners.clear();
    coarse.clear();
    for (auto& owned : colliders) {
        ColliderRecord& record = *owned;
        if (record.mode == ShapeMode::Coarse) {
            coarse.push_back(&record);
        }
        if (record.mode != ShapeMode::OnDemand && (partnerLayers & LayerBit(record.layer)) != 0) {
            partners.push_back(&record);
        }
    }
}

void PhysicsWorldImpl::RefreshBodyShapes(BodyRecord& body) {
    if (!body.shapesDirty) {
        return;
    }
    body.shapesDirty = false;
    body.shapeOnlyCount = 0;
    body.onDemand.clear();
    body.shapeMass = MassSum();
    for (ColliderRecord* record : body.colliders) {
        if (record->mode == ShapeMode::Fixtures) {
            for (const b2Fixture* fixture : record->fixtures) {
                AddShapeMass(body.shapeMass, *fixture->GetShape());
            }
            continue;
        }
        for (const auto& shape : record->shapes) {
            AddShapeMass(body.shapeMass, *shape);
        }
        if (record->shapes.empty()) {
            continue;
        }
        if (body.shapeOnlyCount == 0) {
            body.shapeOnlyBox = record->localBox;
        } else {
            body.shapeOnlyBox.Combine(record->localBox);
        }
        ++body.shapeOnlyCount;
        if (record->mode == ShapeMode::OnDemand) {
            body.onDemand.push_back(record);
        }
    }
    FinishMassSum(body.shapeMass);
}

b2MassData PhysicsWorldImpl::ShapeMass(BodyRecord& record) {
    RefreshBodyShapes(record);
    return record.shapeMass;
}

b2Fixture* PhysicsWorldImpl::CreateFixture(ColliderRecord& record, const b2Shape& shape) {
    BodyRecord& body = *record.body;
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = FIXTURE_FRICTION;
    def.restitution = 0.0f;
    // No density: ApplyBodyMass computes the mass once for all (see ShapesMassData).
    def.density = 0.0f;
    def.isSensor = record.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    b2Fixture* fixture = body.body->CreateFixture(&def);
    record.fixtures.push_back(fixture);
    CountFixtures(record.layer, 1);
    body.touched = true;
    return fixture;
}

void PhysicsWorldImpl::DestroyPieceFixture(ColliderRecord& record, std::size_t piece) {
    b2Fixture* fixture = record.pieceFixtures[piece];
    record.pieceFixtures[piece] = nullptr;
    std::erase(record.fixtures, fixture);
    CountFixtures(record.layer, -1);
    // Ends Box2D's contacts of the fixture through EndContact; Box2D redoes
    // the body's mass from its fixtures, which carry none, so ours is set again.
    record.body->body->DestroyFixture(fixture);
    record.body->massDirty = true;
    record.body->touched = true;
}

// Before each step: on-demand pieces near a partner get fixtures, those that
// have been left behind lose them.
void PhysicsWorldImpl::UpdateOnDemandFixtures(float dt) {
    RefreshShapeLists();
    if (partnerLayers == 0) {
        return;
    }
    std::vector<Partner> present;
    for (const ColliderRecord* record : partners) {
        if (record->body == nullptr || record->body->body == nullptr || record->shapeDirty) {
            continue;
        }
        const b2Body& body = *record->body->body;
        b2AABB box;
        if (record->mode == ShapeMode::Coarse) {
            box = WorldBox(record->localBox, body.GetTransform());
        } else if (record->fixtures.empty()) {
            continue;
        } else {
            box = record->fixtures.front()->GetAABB(0);
            for (const b2Fixture* fixture : record->fixtures) {
                box.Combine(fixture->GetAABB(0));
            }
        }
        // The box's own half diagonal bounds how far its points lie from the centre.
        const b2Vec2 half = box.GetExtents();
        const float reach = half.Length() + b2Distance(box.GetCenter(), body.GetWorldCenter());
        present.push_back({record, Grown(box, Travel(body, reach, dt))});
    }
    std::vector<Partner> near;
    for (auto& owned : bodies) {
        BodyRecord& body = *owned;
        if (body.body == nullptr) {
            continue;
        }
        RefreshBodyShapes(body);
        if (body.onDemand.empty()) {
            continue;
        }
        const float travel = Travel(*body.body, ReachOf(*body.body, body.shapeOnlyBox), dt);
        const b2AABB bodyBox = Grown(WorldBox(body.shapeOnlyBox, body.body->GetTransform()), travel + LEAVE_MARGIN);
        near.clear();
        for (const Partner& partner : present) {
            if (partner.record->body != &body && b2TestOverlap(bodyBox, partner.box)) {
                near.push_back(partner);
            }
        }
        if (near.empty() && !body.materialised) {
            continue;
        }
        if (UpdateOnDemandBody(body, near, travel)) {
            ApplyBodyMass(body);
        }
    }
}

bool PhysicsWorldImpl::UpdateOnDemandBody(BodyRecord& body, const std::vector<Partner>& near, float travel) {
    unsigned meets = 0;
    for (const Partner& partner : near) {
        meets |= settings.CollisionMask(partner.record->layer);
    }
    const b2Transform& xf = body.body->GetTransform();
    bool anyLeft = false;
    bool lost = false;
    for (ColliderRecord* record : body.onDemand) {
        if (record->shapeDirty || (record->fixtures.empty() && ((meets >> record->layer) & 1u) == 0)) {
            continue;
        }
        record->pieceFixtures.resize(record->shapes.size(), nullptr);
        for (std::size_t i = 0; i < record->shapes.size(); ++i) {
            const b2AABB box = Grown(WorldBox(record->shapeBoxes[i], xf), travel);
            bool wanted = false;
            bool kept = false;
            for (const Partner& partner : near) {
                if (settings.Collides(record->layer, partner.record->layer)) {
                    wanted = wanted || b2TestOverlap(Grown(box, NEAR_MARGIN), partner.box);
                    kept = kept || b2TestOverlap(Grown(box, LEAVE_MARGIN), partner.box);
                }
            }
            if (wanted && record->pieceFixtures[i] == nullptr) {
                record->pieceFixtures[i] = CreateFixture(*record, *record->shapes[i]);
            } else if (!kept && record->pieceFixtures[i] != nullptr) {
                DestroyPieceFixture(*record, i);
                lost = true;
            }
        }
        anyLeft = anyLeft || !record->fixtures.empty();
    }
    body.materialised = anyLeft;
    return lost;
}

}  // namespace inkloop::platform
