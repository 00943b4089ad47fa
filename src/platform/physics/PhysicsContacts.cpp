// Touching pairs of colliders: counted from Box2D's contacts and from our own
// overlap pass for pairs that Box2D never makes, then delivered to behaviours
// as begin, persist and end (enter, stay and leave for triggers).

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

namespace {

Ref<RigidBody> BodyRefOf(const ColliderRecord& record) {
    // A collider that stands alone has no RigidBody behind its body record, so its side of the
    // pair carries a null reference.
    if (record.body == nullptr || record.body->rigidBody == nullptr) {
        return {};
    }
    return record.body->rigidBody->SelfRef<RigidBody>();
}

// Where two overlapping fixtures touch and the normal from a towards b.
void Touch(const b2Fixture& a, const b2Transform& xa, const b2Fixture& b, const b2Transform& xb, Vec2& point,
           Vec2& normal) {
    const b2Shape* sa = a.GetShape();
    const b2Shape* sb = b.GetShape();
    // A shape that is not a circle is cast to a polygon below, so fixtures may hold only these two
    // kinds.
    const bool circleA = sa->GetType() == b2Shape::e_circle;
    const bool circleB = sb->GetType() == b2Shape::e_circle;
    b2Manifold manifold;
    bool flipped = false;
    if (circleA && circleB) {
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(sa), xa, static_cast<const b2CircleShape*>(sb), xb);
    } else if (!circleA && circleB) {
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sa), xa,
                                  static_cast<const b2CircleShape*>(sb), xb);
    } else if (circleA && !circleB) {
        // Box2D takes the polygon first, so the shapes change places here and the manifold's
        // normal runs from b to a; `flipped` turns it back at the end.
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sb), xb,
                                  static_cast<const b2CircleShape*>(sa), xa);
        flipped = true;
    } else {
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2PolygonShape*>(sb),
                          xb);
    }
    if (manifold.pointCount == 0) {
        // Overlapping by more than the manifold reaches (one deep inside the other).
        const b2AABB& ba = a.GetAABB(0);
        const b2AABB& bb = b.GetAABB(0);
        // The middle of the two boxes' common part: x ranges 0 to 4 and 3 to 9 share 3 to 4, which
        // gives 3.5.
        point = {0.5f * (std::max(ba.lowerBound.x, bb.lowerBound.x) + std::min(ba.upperBound.x, bb.upperBound.x)),
                 0.5f * (std::max(ba.lowerBound.y, bb.lowerBound.y) + std::min(ba.upperBound.y, bb.upperBound.y))};
        normal = (FromB2(bb.GetCenter()) - FromB2(ba.GetCenter())).Normalized();
        return;
    }
    b2WorldManifold world;
    if (flipped) {
        // The transforms and radii must come in the order in which the manifold was made.
        world.Initialize(&manifold, xb, sb->m_radius, xa, sa->m_radius);
    } else {
        world.Initialize(&manifold, xa, sa->m_radius, xb, sb->m_radius);
    }
    Vec2 sum;
    for (int i = 0; i < manifold.pointCount; ++i) {
        sum += FromB2(world.points[i]);
    }
    // Two polygons can touch at two points; the middle of them stands for the pair, so (0, 0) and
    // (2, 0) give (1, 0).
    point = sum / static_cast<float>(manifold.pointCount);
    normal = flipped ? -FromB2(world.normal) : FromB2(world.normal);
}

template <class F>
void ForEachBehaviour(SceneObject& object, F&& call) {
    // By index: a callback may add components.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        if (Behaviour* behaviour = object.Components()[i]->AsBehaviour()) {
            // Asked just before the call, so a behaviour that an earlier callback disabled is
            // skipped.
            if (behaviour->IsActiveAndEnabled()) {
                call(*behaviour);
            }
        }
    }
}

}  // namespace

bool PhysicsWorldImpl::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // A pair refused here gets no Box2D contact and so does not reach BeginContact.
    // OverlapCollider tests the layers itself, since its pairs do not pass through this filter.
    return settings.Collides(RecordOf(fixtureA)->layer, RecordOf(fixtureB)->layer);
}

ContactPair& PhysicsWorldImpl::PairOf(ColliderRecord& a, ColliderRecord& b) {
    // Finds the pair or makes it; an existing one keeps its state. Callers pass the two colliders
    // in either order, so PairKey must give the same key for both.
    auto [it, added] = pairs.try_emplace(PairKey(a.id, b.id));
    ContactPair& pair = it->second;
    if (added) {
        // Each record remembers its keys, so EndPairsOf reaches a collider's pairs without walking
        // the whole map.
        a.pairKeys.insert(it->first);
        b.pairKeys.insert(it->first);
        // The collider with the lower id becomes `a`, whatever the order of the arguments. The
        // stored normal runs from a to b and depends on this.
        ColliderRecord& first = a.id < b.id ? a : b;
        ColliderRecord& second = a.id < b.id ? b : a;
        pair.a = first.collider->SelfRef<Collider>();
        pair.b = second.collider->SelfRef<Collider>();
        // The bodies are noted when the pair is made, so its end is heard by the same bodies as
        // its beginning.
        pair.bodyA = BodyRefOf(first);
        pair.bodyB = BodyRefOf(second);
        pair.recordA = &first;
        pair.recordB = &second;
    }
    return pair;
}

void PhysicsWorldImpl::BeginContact(b2Contact* contact) {
    ContactPair& pair = PairOf(*RecordOf(contact->GetFixtureA()), *RecordOf(contact->GetFixtureB()));
    // Counts fixture contacts, not colliders. A collider whose two pieces both rest on one floor
    // counts 2; when one piece lifts off, 1 is left and the pair goes on touching.
    ++pair.touching;
    // Stays set even if EndContact follows in the same step, so that DeliverEvents still learns of
    // the short touch.
    pair.began = true;
}

void PhysicsWorldImpl::EndContact(b2Contact* contact) {
    auto it = pairs.find(PairKey(RecordOf(contact->GetFixtureA())->id, RecordOf(contact->GetFixtureB())->id));
    // EndPairsOf may already have set the count to zero; an end that arrives after it must not
    // take the count below that.
    if (it != pairs.end() && it->second.touching > 0) {
        --it->second.touching;
    }
}

// Cuts a collider out of its pairs without erasing them: they stay in the map, marked as removed,
// until DeliverEvents has reported their end. The record is no longer referred to from a pair
// afterwards.
void PhysicsWorldImpl::EndPairsOf(ColliderRecord& record) {
    for (const std::uint64_t key : record.pairKeys) {
        auto it = pairs.find(key);
        if (it == pairs.end()) {
            continue;
        }
        ContactPair& pair = it->second;
        ColliderRecord* other = pair.recordA == &record ? pair.recordB : pair.recordA;
        if (other != nullptr) {
            // Only the other side's set is changed here; this record's own set is being walked and
            // is cleared after the loop.
            other->pairKeys.erase(key);
        }
        pair.removed = true;
        pair.touching = 0;
        // OverlapPass, UpdateContactPoint and ErasePair check these pointers for null, so a
        // removed pair does not lead them to a record that is gone.
        pair.recordA = nullptr;
        pair.recordB = nullptr;
    }
    record.pairKeys.clear();
}

// Leaves `it` at the following pair, so that the caller can erase while it walks the map. The keys
// are taken out of the records first, while the entry can still be read.
void PhysicsWorldImpl::ErasePair(std::map<std::uint64_t, ContactPair>::iterator& it) {
    for (ColliderRecord* record : {it->second.recordA, it->second.recordB}) {
        if (record != nullptr) {
            record->pairKeys.erase(it->first);
        }
    }
    it = pairs.erase(it);
}

// Box2D pairs no two bodies of which neither is dynamic; these are found here.
// Bodies that have not moved or changed since the last pass keep the overlaps
// they had between them; each collider of the others asks the broad phase once.
void PhysicsWorldImpl::OverlapPass() {
    // Works in three sweeps: mark the quiet bodies, carry over the overlaps between them, then
    // query for the others. The first must be complete before the last, because OverlapCollider
    // reads the quiet mark of the bodies it finds.
    unsigned nonDynamicLayers = 0;
    for (auto& owned : bodies) {
        BodyRecord& body = *owned;
        if (body.body == nullptr || body.body->GetType() == b2_dynamicBody) {
            continue;
        }
        // An exact comparison: the slightest move since the last pass makes the body ask again.
        body.quiet = !body.touched && body.body->GetPosition() == body.passPosition &&
                     body.body->GetAngle() == body.passAngle;
        for (ColliderRecord* collider : body.colliders) {
            if (!collider->fixtures.empty()) {
                // Gathers the layers on which a partner could be found at all, so that colliders
                // which meet none of them skip the query.
                nonDynamicLayers |= LayerBit(collider->layer);
            }
        }
    }
    auto quiet = [](const ColliderRecord* record) {
        const BodyRecord* body = record != nullptr ? record->body : nullptr;
        return body != nullptr && body->body != nullptr && body->body->GetType() != b2_dynamicBody && body->quiet;
    };
    for (auto& [key, pair] : pairs) {
        // With `pass` at 8, a pair stamped 7 is stamped 8 and lives on. If either side is not
        // quiet the stamp stays at 7, and unless the query finds the pair again DeliverEvents
        // takes the overlap as over.
        if (pair.overlapPass == pass - 1 && quiet(pair.recordA) && quiet(pair.recordB)) {
            pair.overlapPass = pass;
        }
    }
    for (auto& owned : bodies) {
        BodyRecord& body = *owned;
        if (body.body == nullptr || body.body->GetType() == b2_dynamicBody) {
            continue;
        }
        // A quiet body does not ask; a moving neighbour finds it through its own query.
        if (!body.quiet && nonDynamicLayers != 0) {
            for (ColliderRecord* own : body.colliders) {
                if (!own->fixtures.empty() && (settings.CollisionMask(own->layer) & nonDynamicLayers) != 0) {
                    OverlapCollider(body, *own);
                }
            }
        }
        // Stored after the query for quiet and moving bodies alike, as the state that the next
        // pass compares with.
        body.passPosition = body.body->GetPosition();
        body.passAngle = body.body->GetAngle();
        body.touched = false;
    }
}

void PhysicsWorldImpl::OverlapCollider(BodyRecord& body, ColliderRecord& own) {
    const unsigned meets = settings.CollisionMask(own.layer);
    // One box around the collider's pieces makes one query do for them all. There must be at least
    // one fixture, which OverlapPass checks before the call.
    b2AABB box = own.fixtures.front()->GetAABB(0);
    for (const b2Fixture* fixture : own.fixtures) {
        box.Combine(fixture->GetAABB(0));
    }
    const b2Transform& xf = body.body->GetTransform();
    QueryWorld(*world, box, [&](b2Fixture* found) {
        b2Body* other = found->GetBody();
        // Pieces of the same body do not meet, and pairs with a dynamic body come from Box2D's own
        // contacts. Returning true lets the query go on.
        if (other == body.body || other->GetType() == b2_dynamicBody) {
            return true;
        }
        ColliderRecord* theirs = RecordOf(found);
        // If bodies 3 and 7 both moved, the query of 3 handles the pair and that of 7 skips it; if
        // 3 is quiet, 7 has to handle it.
        const auto* otherRecord = reinterpret_cast<const BodyRecord*>(other->GetUserData().pointer);
        // Two moving bodies meet once, from the one that joined first.
        if ((!otherRecord->quiet && otherRecord->id < body.id) || (meets & LayerBit(theirs->layer)) == 0) {
            return true;
        }
        const auto known = pairs.find(PairKey(own.id, theirs->id));
        // Another piece has already settled this pair in this pass, so its point and normal are
        // kept.
        if (known != pairs.end() && known->second.overlapPass == pass) {
            return true;
        }
        const b2AABB& theirBox = found->GetAABB(0);
        for (b2Fixture* fixture : own.fixtures) {
            // The cheap box test spares most distant pieces the exact shape test.
            if (!b2TestOverlap(fixture->GetAABB(0), theirBox) ||
                !b2TestOverlap(fixture->GetShape(), 0, found->GetShape(), 0, xf, other->GetTransform())) {
                continue;
            }
            ContactPair& pair = PairOf(own, *theirs);
            pair.overlapPass = pass;
            // Touch gives the normal from its first fixture to its second, so the lower id goes
            // first to match the pair's a and b.
            const bool ownFirst = own.id < theirs->id;
            Touch(ownFirst ? *fixture : *found, ownFirst ? xf : other->GetTransform(), ownFirst ? *found : *fixture,
                  ownFirst ? other->GetTransform() : xf, pair.point, pair.normal);
            break;
        }
        return true;
    });
}

// The point and normal of a Box2D contact between the pair's fixtures.
void PhysicsWorldImpl::UpdateContactPoint(ContactPair& pair) {
    if (pair.recordA == nullptr || pair.recordA->body == nullptr || pair.recordA->body->body == nullptr) {
        return;
    }
    // The list holds the body's contacts with other bodies through whichever collider, so both
    // records are compared below.
    for (b2ContactEdge* edge = pair.recordA->body->body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || contact->GetManifold()->pointCount == 0) {
            continue;
        }
        const ColliderRecord* a = RecordOf(contact->GetFixtureA());
        const ColliderRecord* b = RecordOf(contact->GetFixtureB());
        if (!((a == pair.recordA && b == pair.recordB) || (a == pair.recordB && b == pair.recordA))) {
            continue;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const int count = contact->GetManifold()->pointCount;
        Vec2 sum;
        for (int i = 0; i < count; ++i) {
            sum += FromB2(manifold.points[i]);
        }
        pair.point = sum / static_cast<float>(count);
        // Box2D may hold the two fixtures in the other order; the normal is then turned to run
        // from a to b. The first contact found with points decides, and without one the pair keeps
        // its last values.
        pair.normal = a == pair.recordA ? FromB2(manifold.normal) : -FromB2(manifold.normal);
        return;
    }
}

// A copy of what a callback needs, with references of its own, because the pair may be erased
// before the event is delivered.
struct PhysicsWorldImpl::Event {
    enum class Kind { Begin, Persist, End };
    Kind kind = Kind::Begin;
    bool trigger = false;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<RigidBody> bodyA;
    Ref<RigidBody> bodyB;
    Vec2 point;
    Vec2 normal;
};

namespace {

// To the behaviours on the collider's object and on its body's object.
template <class F>
void ToSide(const Ref<Collider>& collider, const Ref<RigidBody>& body, F&& call) {
    SceneObject& object = collider->GetObject();
    ForEachBehaviour(object, call);
    // A collider on the body's own object would otherwise be heard twice by the same behaviours.
    if (body && &body->GetObject() != &object) {
        ForEachBehaviour(body->GetObject(), call);
    }
}

}  // namespace

// First brings the pairs up to date and collects events, then calls the behaviours. No callback
// runs while the map is being walked.
void PhysicsWorldImpl::DeliverEvents() {
    using Kind = Event::Kind;
    std::vector<Event> events;
    auto add = [&events](Kind kind, const ContactPair& pair) {
        events.push_back({kind, pair.trigger, pair.a, pair.b, pair.bodyA, pair.bodyB, pair.point, pair.normal});
    };
    for (auto it = pairs.begin(); it != pairs.end();) {
        ContactPair& pair = it->second;
        // Either source keeps a pair alive: a Box2D contact or an overlap stamped in this pass.
        // Removal overrules both.
        const bool touching = !pair.removed && (pair.touching > 0 || pair.overlapPass == pass);
        if (!pair.reported && (touching || pair.began)) {
            // Settled at the beginning and kept to the end, so a change of isTrigger meanwhile
            // cannot pair a trigger's enter with a contact's end.
            pair.trigger = pair.a->isTrigger || pair.b->isTrigger;
            // Trigger callbacks get no point, and overlap pairs already have theirs from Touch.
            if (!pair.trigger && pair.touching > 0) {
                UpdateContactPoint(pair);
            }
            add(Kind::Begin, pair);
            // A contact that began and ended within the step is still heard.
            if (touching) {
                pair.reported = true;
            } else {
                add(Kind::End, pair);
            }
        } else if (pair.reported && touching) {
            if (!pair.trigger && pair.touching > 0) {
                UpdateContactPoint(pair);
            }
            add(Kind::Persist, pair);
        } else if (pair.reported) {
            add(Kind::End, pair);
            // Makes the condition below erase the pair; a later touch starts a fresh one.
            pair.reported = false;
        }
        // Good for one delivery only; left set, it could report a beginning twice.
        pair.began = false;
        if (pair.removed || (!pair.reported && pair.touching == 0)) {
            ErasePair(it);
        } else {
            ++it;
        }
    }

    // Callbacks may do anything, so they run from this copy; a removed collider's
    // pairs end at the next step.
    for (const Event& event : events) {
        if (event.trigger) {
            auto deliver = [&](const Ref<Collider>& self, const Ref<RigidBody>& body, Collider& other) {
                ToSide(self, body, [&](Behaviour& behaviour) {
                    switch (event.kind) {
                        case Kind::Begin: behaviour.OnTriggerEnter(other); break;
                        case Kind::Persist: behaviour.OnTriggerStay(other); break;
                        case Kind::End: behaviour.OnTriggerLeave(other); break;
                    }
                });
            };
            // Both sides hear the event, each with the other's collider, and a's side comes first.
            deliver(event.a, event.bodyA, *event.b);
            deliver(event.b, event.bodyB, *event.a);
            continue;
        }
        auto deliver = [&](const Contact& contact) {
            ToSide(contact.collider, contact.body, [&](Behaviour& behaviour) {
                switch (event.kind) {
                    case Kind::Begin: behaviour.OnContactBegin(contact); break;
                    case Kind::Persist: behaviour.OnContactPersist(contact); break;
                    case Kind::End: behaviour.OnContactEnd(contact); break;
                }
            });
        };
        // The stored normal runs from a to b, while a contact's normal points towards its own
        // side. For a box a on a floor b it is (0, -1): the box hears (0, 1) and the floor (0,
        // -1).
        deliver(Contact{event.a, event.b, event.bodyA, event.bodyB, event.point, -event.normal});
        deliver(Contact{event.b, event.a, event.bodyB, event.bodyA, event.point, event.normal});
    }
}

}  // namespace inkloop::platform
