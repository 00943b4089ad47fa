// Triggers of many pieces, such as a line's trigger copy of its band, stay
// out of Box2D: in a pile of lines every piece would pair with every piece of
// every other line. Here each such trigger is one box; boxes are swept along
// x, and two that meet are confirmed by the overlap of their pieces, the test
// Box2D itself makes for sensors. A pair of which neither moved keeps what it
// had. Overlaps found here are reported like those of the overlap pass.

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

namespace inkloop::platform {

namespace {

bool Try(const ColliderRecord& a, std::size_t i, const ColliderRecord& b, std::size_t j) {
    return b2TestOverlap(a.placedBoxes[i], b.placedBoxes[j]) &&
           b2TestOverlap(a.shapes[i].get(), 0, b.shapes[j].get(), 0, a.placedAt, b.placedAt);
}

// Whether any piece of a overlaps any piece of b; the pieces that did last
// time are tried first, and those that do are kept for next time.
bool PiecesOverlap(const ColliderRecord& a, const ColliderRecord& b, int& pieceA, int& pieceB) {
    const auto hintA = static_cast<std::size_t>(pieceA);
    const auto hintB = static_cast<std::size_t>(pieceB);
    if (hintA < a.shapes.size() && hintB < b.shapes.size() && Try(a, hintA, b, hintB)) {
        return true;
    }
    for (std::size_t i = 0; i < a.shapes.size(); ++i) {
        if (!b2TestOverlap(a.placedBoxes[i], b.placedBox)) {
            continue;
        }
        for (std::size_t j = 0; j < b.shapes.size(); ++j) {
            if (Try(a, i, b, j)) {
                pieceA = static_cast<int>(i);
                pieceB = static_cast<int>(j);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The world boxes of a coarse trigger's pieces, redone when its body moved or
// its shape or layer changed; false when it is not in the world.
bool PhysicsWorldImpl::PlaceCoarse(ColliderRecord& record) {
    if (!record.resolved || record.shapeDirty || record.body == nullptr || record.body->body == nullptr ||
        record.shapes.empty()) {
        return false;
    }
    const b2Transform& xf = record.body->body->GetTransform();
    if (!record.placementDirty && xf.p == record.placedAt.p && xf.q.s == record.placedAt.q.s &&
        xf.q.c == record.placedAt.q.c) {
        return true;
    }
    record.placementDirty = false;
    record.placedAt = xf;
    record.placedBoxes.resize(record.shapes.size());
    for (std::size_t i = 0; i < record.shapes.size(); ++i) {
        record.shapes[i]->ComputeAABB(&record.placedBoxes[i], xf, 0);
        if (i == 0) {
            record.placedBox = record.placedBoxes[i];
        } else {
            record.placedBox.Combine(record.placedBoxes[i]);
        }
    }
    record.movedPass = pass;
    return true;
}

void PhysicsWorldImpl::TriggerPass() {
    RefreshShapeLists();
    std::vector<ColliderRecord*> placed;
    for (ColliderRecord* record : coarse) {
        if (PlaceCoarse(*record)) {
            placed.push_back(record);
        }
    }
    std::sort(placed.begin(), placed.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
        return a->placedBox.lowerBound.x < b->placedBox.lowerBound.x;
    });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        ColliderRecord& a = *placed[i];
        for (std::size_t j = i + 1; j < placed.size() && placed[j]->placedBox.lowerBound.x <= a.placedBox.upperBound.x;
             ++j) {
            ColliderRecord& b = *placed[j];
            if (a.body == b.body || !b2TestOverlap(a.placedBox, b.placedBox) || !settings.Collides(a.layer, b.layer)) {
                continue;
            }
            const auto known = pairs.find(PairKey(a.id, b.id));
            if (a.movedPass != pass && b.movedPass != pass) {
                // Neither moved: the pair stands as it did.
                if (known != pairs.end() && known->second.overlapPass == pass - 1) {
                    known->second.overlapPass = pass;
                }
                continue;
            }
            int pieceA = 0;
            int pieceB = 0;
            if (known != pairs.end()) {
                const bool same = known->second.recordA == &a;
                pieceA = same ? known->second.pieceA : known->second.pieceB;
                pieceB = same ? known->second.pieceB : known->second.pieceA;
            }
            if (!PiecesOverlap(a, b, pieceA, pieceB)) {
                continue;
            }
            ContactPair& pair = PairOf(a, b);
            pair.overlapPass = pass;
            const bool same = pair.recordA == &a;
            pair.pieceA = same ? pieceA : pieceB;
            pair.pieceB = same ? pieceB : pieceA;
        }
    }
    for (ColliderRecord* record : placed) {
        CoarseAgainstFixtures(*record);
    }
}

// A coarse trigger against the fixtures of the layers it meets; rare in the
// game, so tested afresh every pass.
void PhysicsWorldImpl::CoarseAgainstFixtures(ColliderRecord& record) {
    unsigned withFixtures = 0;
    for (int layer = 0; layer < Layers::MAX_LAYERS; ++layer) {
        if (fixturesOnLayer[static_cast<std::size_t>(layer)] > 0) {
            withFixtures |= 1u << layer;
        }
    }
    if ((settings.CollisionMask(record.layer) & withFixtures) == 0) {
        return;
    }
    QueryWorld(*world, record.placedBox, [&](b2Fixture* found) {
        ColliderRecord* theirs = RecordOf(found);
        if (theirs->body == record.body || !settings.Collides(record.layer, theirs->layer)) {
            return true;
        }
        const auto known = pairs.find(PairKey(record.id, theirs->id));
        if (known != pairs.end() && known->second.overlapPass == pass) {
            return true;
        }
        const b2AABB& theirBox = found->GetAABB(0);
        const b2Transform& theirXf = found->GetBody()->GetTransform();
        for (std::size_t i = 0; i < record.shapes.size(); ++i) {
            if (b2TestOverlap(record.placedBoxes[i], theirBox) &&
                b2TestOverlap(record.shapes[i].get(), 0, found->GetShape(), 0, record.placedAt, theirXf)) {
                PairOf(record, *theirs).overlapPass = pass;
                break;
            }
        }
        return true;
    });
}

}  // namespace inkloop::platform
