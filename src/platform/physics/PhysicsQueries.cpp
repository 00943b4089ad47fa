// Ray casts, overlaps and box casts against layer masks, triggers included.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

namespace inkloop::platform {

namespace {

// Far beyond any level; keeps Box2D's tree walk finite for an endless ray.
constexpr float MAX_QUERY_DISTANCE = 1e5f;
constexpr float MIN_DIRECTION = 1e-6f;
// Half the side of the box a point query looks in.
constexpr float POINT_BOX = 1e-4f;

b2AABB BoxAround(Vec2 center, float half) {
    b2AABB box;
    box.lowerBound = {center.x - half, center.y - half};
    box.upperBound = {center.x + half, center.y + half};
    return box;
}

// A collider once, marked with the query's number so that a collider of many
// pieces is neither tested again nor looked for in what was found.
bool Kept(const ColliderRecord& record, std::uint64_t query) { return record.queryMark == query; }

bool Overlaps(const WorldBounds& a, const WorldBounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

void Keep(std::vector<ColliderRecord*>& found, ColliderRecord& record, std::uint64_t query) {
    record.queryMark = query;
    found.push_back(&record);
}

// The colliders in joining order, so results repeat run after run.
void SortByJoining(std::vector<ColliderRecord*>& found) {
    std::sort(found.begin(), found.end(), [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
}

RaycastHit HitAt(ColliderRecord& record, Vec2 point, Vec2 normal, float distance) {
    return {record.collider->SelfRef<Collider>(), point, normal, distance};
}

// The normal of the polygon face a point inside it lies closest to, in world space.
b2Vec2 NearestFaceNormal(const b2PolygonShape& polygon, const b2Transform& placement, b2Vec2 worldPoint) {
    const b2Vec2 local = b2MulT(placement, worldPoint);
    int best = 0;
    float bestSeparation = -b2_maxFloat;
    for (int i = 0; i < polygon.m_count; ++i) {
        const float separation = b2Dot(polygon.m_normals[i], local - polygon.m_vertices[i]);
        if (separation > bestSeparation) {
            bestSeparation = separation;
            best = i;
        }
    }
    return b2Mul(placement.q, polygon.m_normals[best]);
}

// Where a box that starts overlapping a fixture touches it: the point of the
// fixture (its skin included) nearest the box's centre, the normal pointing
// from there to the centre. A centre inside the fixture is itself that point,
// with the normal of the face it lies closest to (a circle's: outward).
std::pair<b2Vec2, b2Vec2> StartContact(const b2Shape& shape, const b2Transform& xf, b2Vec2 center,
                                       b2Vec2 fallbackNormal) {
    b2CircleShape point;
    point.m_radius = 0.0f;
    point.m_p = center;
    b2DistanceInput input;
    input.proxyA.Set(&shape, 0);
    input.proxyB.Set(&point, 0);
    input.transformA = xf;
    input.transformB.SetIdentity();
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    if (output.distance > b2_epsilon) {
        b2Vec2 normal = center - output.pointA;
        normal.Normalize();
        return {output.pointA, normal};
    }
    if (shape.GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        return {center, NearestFaceNormal(polygon, input.transformA, center)};
    }
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(shape);
        b2Vec2 normal = center - b2Mul(input.transformA, circle.m_p);
        if (normal.Normalize() > b2_epsilon) {
            return {center, normal};
        }
    }
    return {center, fallbackNormal};
}

}  // namespace

// The first collider, in joining order, that contains the point.
ColliderRecord* PhysicsWorldImpl::FirstContaining(Vec2 point, unsigned mask) {
    ColliderRecord* first = nullptr;
    const b2AABB box = BoxAround(point, POINT_BOX);
    QueryWorld(*world, box, [&](b2Fixture* fixture) {
        ColliderRecord* record = RecordOf(fixture);
        if ((first == nullptr || record->id < first->id) && InMask(*record, mask) && fixture->TestPoint(ToB2(point))) {
            first = record;
        }
        return true;
    });
    ForEachShapeOnly(box, mask, [&](ColliderRecord& record, const b2Shape& shape, const b2Transform& xf) {
        if ((first == nullptr || record.id < first->id) && shape.TestPoint(xf, ToB2(point))) {
            first = &record;
        }
        return true;
    });
    return first;
}

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask) {
    SyncForQuery();
    const float length = direction.Magnitude();
    if (!(distance >= 0.0f) || !(length > MIN_DIRECTION)) {
        return std::nullopt;
    }
    const Vec2 unit = direction / length;
    distance = std::min(distance, MAX_QUERY_DISTANCE);
    if (ColliderRecord* inside = FirstContaining(origin, mask)) {
        return HitAt(*inside, origin, -unit, 0.0f);
    }
    if (distance <= 0.0f) {
        return std::nullopt;
    }

    struct Closest final : b2RayCastCallback {
        unsigned mask = 0;
        ColliderRecord* record = nullptr;
        float fraction = 2.0f;
        b2Vec2 point{0.0f, 0.0f};
        b2Vec2 normal{0.0f, 0.0f};
        float ReportFixture(b2Fixture* fixture, const b2Vec2& at, const b2Vec2& n, float f) override {
            ColliderRecord* found = RecordOf(fixture);
            if (!InMask(*found, mask)) {
                return -1.0f;
            }
            if (f < fraction) {
                record = found;
                fraction = f;
                point = at;
                normal = n;
            }
            return f;
        }
    } closest;
    closest.mask = mask;
    const b2Vec2 from = ToB2(origin);
    const b2Vec2 to = ToB2(origin + unit * distance);
    // Box2D aborts on a ray of no length, which a far origin rounds a short ray to.
    const b2Vec2 span = to - from;
    if (!from.IsValid() || !to.IsValid() || !(span.LengthSquared() > 0.0f)) {
        return std::nullopt;
    }
    world->RayCast(&closest, from, to);
    b2AABB swept;
    swept.lowerBound = b2Min(from, to);
    swept.upperBound = b2Max(from, to);
    ForEachShapeOnly(swept, mask, [&](ColliderRecord& record, const b2Shape& shape, const b2Transform& xf) {
        b2RayCastInput input{from, to, 1.0f};
        b2RayCastOutput output;
        if (shape.RayCast(&output, input, xf, 0) && output.fraction < closest.fraction) {
            closest.record = &record;
            closest.fraction = output.fraction;
            closest.point = from + output.fraction * (to - from);
            closest.normal = output.normal;
        }
        return true;
    });
    if (closest.record == nullptr) {
        return std::nullopt;
    }
    return HitAt(*closest.record, FromB2(closest.point), FromB2(closest.normal), closest.fraction * distance);
}

std::vector<ColliderRecord*> PhysicsWorldImpl::OverlapCircle(Vec2 center, float radius, unsigned mask,
                                                             std::size_t maxResults, const WorldBounds* reaching) {
    SyncForQuery();
    std::vector<ColliderRecord*> found;
    if (!(radius >= 0.0f) || maxResults == 0) {
        return found;
    }
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    const b2AABB box = BoxAround(center, radius + POINT_BOX);
    const std::uint64_t query = ++queryCount;
    // A collider is judged once: the cheap box test before the exact ones.
    auto open = [&](ColliderRecord& record) {
        if (Kept(record, query) || record.outsideMark == query) {
            return false;
        }
        if (reaching != nullptr && !Overlaps(record.collider->Bounds(), *reaching)) {
            record.outsideMark = query;
            return false;
        }
        return true;
    };
    QueryWorld(*world, box, [&](b2Fixture* fixture) {
        ColliderRecord* record = RecordOf(fixture);
        if (InMask(*record, mask) && open(*record) &&
            b2TestOverlap(&circle, 0, fixture->GetShape(), 0, identity, fixture->GetBody()->GetTransform())) {
            Keep(found, *record, query);
        }
        return true;
    });
    ForEachShapeOnly(box, mask, [&](ColliderRecord& record, const b2Shape& shape, const b2Transform& xf) {
        if (open(record) && b2TestOverlap(&circle, 0, &shape, 0, identity, xf)) {
            Keep(found, record, query);
        }
        return true;
    });
    SortByJoining(found);
    if (found.size() > maxResults) {
        found.resize(maxResults);
    }
    return found;
}

bool PhysicsWorldImpl::OverlapPoint(Vec2 point, unsigned mask) {
    SyncForQuery();
    return FirstContaining(point, mask) != nullptr;
}

std::optional<RaycastHit> PhysicsWorldImpl::BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction,
                                                    float distance, unsigned mask) {
    SyncForQuery();
    const float length = direction.Magnitude();
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(distance >= 0.0f)) {
        return std::nullopt;
    }
    const Vec2 unit = length > MIN_DIRECTION ? direction / length : Vec2{};
    distance = length > MIN_DIRECTION ? std::min(distance, MAX_QUERY_DISTANCE) : 0.0f;

    b2PolygonShape box;
    box.SetAsBox(0.5f * size.x, 0.5f * size.y);
    b2Transform start(ToB2(center), b2Rot(angleDegrees * DEG_TO_RAD));
    b2AABB startBox;
    box.ComputeAABB(&startBox, start, 0);

    // A box that starts overlapping a collider hits it at distance 0, where it
    // touches it. Reporting the box's own centre instead sent a drag beside a
    // slanted wall a dot width ahead of the pointer and back again.
    struct Touching {
        ColliderRecord* record;
        const b2Shape* shape;
        b2Transform xf;
    };
    ColliderRecord* overlapped = nullptr;
    std::vector<Touching> touching;  // pieces of every overlapped collider; the first one's are used
    auto touch = [&](ColliderRecord& record, const b2Shape& shape, const b2Transform& xf) {
        if (b2TestOverlap(&box, 0, &shape, 0, start, xf)) {
            touching.push_back({&record, &shape, xf});
            if (overlapped == nullptr || record.id < overlapped->id) {
                overlapped = &record;
            }
        }
        return true;
    };
    QueryWorld(*world, startBox, [&](b2Fixture* fixture) {
        ColliderRecord* record = RecordOf(fixture);
        return !InMask(*record, mask) || touch(*record, *fixture->GetShape(), fixture->GetBody()->GetTransform());
    });
    ForEachShapeOnly(startBox, mask, touch);
    if (overlapped != nullptr) {
        // A polygon collider is several convex pieces: the nearest piece decides.
        std::optional<std::pair<b2Vec2, b2Vec2>> nearest;
        for (const Touching& piece : touching) {
            if (piece.record != overlapped) {
                continue;
            }
            const auto contact = StartContact(*piece.shape, piece.xf, ToB2(center), ToB2(-unit));
            if (!nearest || b2DistanceSquared(contact.first, ToB2(center)) <
                                b2DistanceSquared(nearest->first, ToB2(center))) {
                nearest = contact;
            }
        }
        return HitAt(*overlapped, FromB2(nearest->first), FromB2(nearest->second), 0.0f);
    }
    if (distance <= 0.0f) {
        return std::nullopt;
    }

    const b2Vec2 translation = ToB2(unit * distance);
    b2AABB swept = startBox;
    swept.lowerBound = b2Min(swept.lowerBound, startBox.lowerBound + translation);
    swept.upperBound = b2Max(swept.upperBound, startBox.upperBound + translation);
    ColliderRecord* hit = nullptr;
    b2ShapeCastOutput best{};
    best.lambda = 2.0f;
    // The same cast for fixtures and for shapes kept outside the broad phase.
    auto cast = [&](ColliderRecord& record, const b2Shape& shape, const b2Transform& xf) {
        b2ShapeCastInput input;
        input.proxyA.Set(&shape, 0);
        input.proxyB.Set(&box, 0);
        input.transformA = xf;
        input.transformB = start;
        input.translationB = translation;
        b2ShapeCastOutput output;
        if (b2ShapeCast(&output, &input) && output.lambda <= 1.0f &&
            (output.lambda < best.lambda || (output.lambda == best.lambda && record.id < hit->id))) {
            best = output;
            hit = &record;
        }
        return true;
    };
    QueryWorld(*world, swept, [&](b2Fixture* fixture) {
        ColliderRecord* record = RecordOf(fixture);
        return !InMask(*record, mask) || cast(*record, *fixture->GetShape(), fixture->GetBody()->GetTransform());
    });
    ForEachShapeOnly(swept, mask, cast);
    if (hit == nullptr) {
        return std::nullopt;
    }
    return HitAt(*hit, FromB2(best.point), FromB2(best.normal), best.lambda * distance);
}

}  // namespace inkloop::platform
