// Colliders kept outside Box2D's broad phase: on-demand pieces (a line's band
// and dots) and triggers of many pieces (a line's trigger copy of its band).
// They must behave as if they were always there, and cost nothing while
// nothing they meet is near.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"

using namespace inkloop::platform;
using namespace inkloop::platform::test;

namespace {

// A closed band around a circle, as a line's outline runs: out along the
// outer edge, back along the inner one.
std::vector<Vec2> Band(float radius, float halfWidth, int segments) {
    std::vector<Vec2> outline;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        outline.push_back(Vec2{std::cos(a), std::sin(a)} * (radius + halfWidth));
    }
    for (int i = segments; i >= 0; --i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        outline.push_back(Vec2{std::cos(a), std::sin(a)} * (radius - halfWidth));
    }
    return outline;
}

// A ring of `count` dots (layer Dot) on a body of its own.
Ref<SceneObject> DotRing(PhysicsScene& s, const std::string& name, Vec2 at, std::optional<BodyType> type,
                         int count = 40, float radius = 1.0f) {
    auto ring = s.Object(name, at, "Line");
    if (type) {
        ring->AddComponent<RigidBody>()->SetType(*type);
    }
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(count);
        auto dot = s.Object("Dot_" + std::to_string(i), Vec2{std::cos(a), std::sin(a)} * radius, "Dot", ring.Get());
        dot->AddComponent<CircleCollider>()->SetRadius(0.06f);
    }
    return ring;
}

// A line's trigger copy of its band, on a child of the line's body.
Ref<ContactLog> TriggerBand(PhysicsScene& s, const std::string& name, Vec2 at, BodyType type, float radius = 1.0f) {
    auto line = s.Object(name, at, "Line");
    line->AddComponent<RigidBody>()->SetType(type);
    line->GetComponent<RigidBody>()->SetGravityScale(0.0f);
    auto body = s.Object(name + "Body", {0.0f, 0.0f}, "LineBody", line.Get());
    auto trigger = body->AddComponent<PolygonCollider>();
    trigger->isTrigger = true;
    trigger->SetPoints(Band(radius, 0.05f, 24));
    return body->AddComponent<ContactLog>();
}

}  // namespace

TEST(PhysicsOnDemand, DotsEnterTheBroadPhaseOnlyWhereTheBirdComesAndCarryIt) {
    PhysicsScene s;
    s.Frames(2);
    const int empty = s.world.Stats().proxies;
    DotRing(s, "Ring", {0.0f, 0.0f}, BodyType::Static, 40);
    s.Frames(2);
    EXPECT_EQ(s.world.Stats().proxies, empty);

    // The bird lands on the ring's top dots: they carry it, and only the dots
    // near it are in the broad phase.
    auto bird = s.Box("Bird", {0.0f, 2.0f}, {0.3f, 0.3f}, BodyType::Dynamic, "Player");
    bird->GetComponent<RigidBody>()->SetFixedRotation(true);
    s.Seconds(1.5);
    EXPECT_NEAR(bird->GetTransform().Position().y, 1.0f + 0.06f + 0.15f, 0.03f);
    const int withBird = s.world.Stats().proxies - empty - 1;
    EXPECT_GT(withBird, 0);
    EXPECT_LT(withBird, 10);

    // Once the bird has gone, its dots leave the broad phase again.
    bird->GetTransform().SetPosition({8.0f, 8.0f, 0.0f});
    s.Frames(3);
    EXPECT_EQ(s.world.Stats().proxies, empty + 1);
}

TEST(PhysicsOnDemand, QueriesAndMassesSeePiecesWithoutFixtures) {
    PhysicsScene s;
    auto ring = DotRing(s, "Ring", {0.0f, 0.0f}, BodyType::Dynamic, 40);
    ring->GetComponent<RigidBody>()->SetGravityScale(0.0f);
    // The same ring on a layer that is not on demand weighs the same.
    auto solid = s.Object("Solid", {5.0f, 0.0f}, "Obstacle");
    solid->AddComponent<RigidBody>()->SetGravityScale(0.0f);
    for (int i = 0; i < 40; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 40.0f;
        auto dot = s.Object("Piece_" + std::to_string(i), Vec2{std::cos(a), std::sin(a)}, "Obstacle", solid.Get());
        dot->AddComponent<CircleCollider>()->SetRadius(0.06f);
    }
    s.Frames(2);
    EXPECT_NEAR(ring->GetComponent<RigidBody>()->Mass(), solid->GetComponent<RigidBody>()->Mass(), 1e-4f);

    const unsigned dots = MaskOf({"Dot"});
    auto hit = s.world.Raycast({0.0f, 3.0f}, {0.0f, -1.0f}, 5.0f, dots);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetObject().Name(), "Dot_10");
    EXPECT_NEAR(hit->distance, 3.0f - 1.06f, 1e-3f);
    EXPECT_EQ(s.world.OverlapCircleAll({1.0f, 0.0f}, 0.2f, dots, 10).size(), 3u);
    EXPECT_TRUE(s.world.OverlapPoint({0.0f, -1.0f}, dots));
    EXPECT_FALSE(s.world.OverlapPoint({0.0f, 0.0f}, dots));
    auto cast = s.world.BoxCast({-3.0f, 0.0f}, {0.1f, 0.1f}, 0.0f, {1.0f, 0.0f}, 5.0f, dots);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->collider->GetObject().Name(), "Dot_20");
    EXPECT_NEAR(cast->distance, 3.0f - 1.06f - 0.05f, 2e-2f);
    // A cast that starts on a dot touches it where it stands.
    cast = s.world.BoxCast({1.0f, 0.05f}, {0.05f, 0.05f}, 0.0f, {1.0f, 0.0f}, 1.0f, dots);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->collider->GetObject().Name(), "Dot_0");
    EXPECT_FLOAT_EQ(cast->distance, 0.0f);
    EXPECT_NEAR(Vec2::Distance(cast->point, {1.0f, 0.05f}), 0.0f, 0.06f);
}

TEST(PhysicsOnDemand, ABandFallsOntoTheFloorAndRestsThereWithFewPiecesInTheBroadPhase) {
    PhysicsScene s;
    s.Ground();
    auto line = s.Object("Line", {0.0f, 4.0f}, "Line");
    line->AddComponent<RigidBody>();
    line->AddComponent<PolygonCollider>()->SetPoints(Band(1.0f, 0.05f, 24));
    s.Frames(2);
    EXPECT_EQ(s.world.Stats().proxies, 1);  // the floor: the band is far from it
    s.Seconds(3.0);
    EXPECT_NEAR(line->GetTransform().Position().y, 0.5f + 1.05f, 0.02f);
    const int near = s.world.Stats().proxies - 1;
    EXPECT_GT(near, 0);
    // The same band as an obstacle, far away, has all its pieces in the broad phase.
    auto solid = s.Object("Solid", {30.0f, 4.0f}, "Obstacle");
    solid->AddComponent<RigidBody>()->SetType(BodyType::Static);
    solid->AddComponent<PolygonCollider>()->SetPoints(Band(1.0f, 0.05f, 24));
    s.Frames(2);
    const int pieces = s.world.Stats().proxies - 1 - near;
    EXPECT_LT(near, pieces / 2);
}

TEST(PhysicsOnDemand, TriggerBandsMeetWhereTheirPiecesDoWithoutProxies) {
    PhysicsScene s;
    s.Frames(2);
    const int empty = s.world.Stats().proxies;
    auto a = TriggerBand(s, "A", {0.0f, 0.0f}, BodyType::Dynamic);
    auto b = TriggerBand(s, "B", {1.6f, 0.0f}, BodyType::Kinematic);
    // A small band inside A's hole: their boxes meet, their bands do not.
    auto inner = TriggerBand(s, "Inner", {0.0f, 0.0f}, BodyType::Dynamic, 0.4f);
    s.Frames(3);
    EXPECT_EQ(s.world.Stats().proxies, empty);
    EXPECT_EQ(a->events, Events{"enter BBody"});
    EXPECT_EQ(b->events, Events{"enter ABody"});
    EXPECT_TRUE(inner->events.empty());
    s.Frames(30);  // standing still, they stay together without a flicker
    EXPECT_EQ(a->events, Events{"enter BBody"});
    EXPECT_GT(a->stays.size(), 20u);

    // The inner band drifts onto A's band, away from B's; then B moves away.
    s.scene.Find("Inner")->GetComponent<RigidBody>()->SetVelocity({-1.0f, 0.0f});
    s.Seconds(0.6);
    EXPECT_EQ(inner->events, Events{"enter ABody"});
    s.scene.Find("B")->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    s.Frames(3);
    EXPECT_EQ(a->events, (Events{"enter BBody", "enter InnerBody", "leave BBody"}));
    EXPECT_EQ(b->events, (Events{"enter ABody", "leave ABody"}));
}

TEST(PhysicsOnDemand, ATriggerBandMeetsAnOrdinaryColliderFallingThroughIt) {
    PhysicsScene s;
    auto zone = s.Object("Zone", {0.0f, 0.0f}, "Default");
    auto band = zone->AddComponent<PolygonCollider>();
    band->isTrigger = true;
    // Upright, so that the falling bird crosses its top and its bottom.
    band->SetPoints(Band(1.0f, 0.2f, 16));
    auto zoneLog = zone->AddComponent<ContactLog>();
    auto bird = s.Box("Bird", {0.0f, 3.0f}, {0.2f, 0.2f}, BodyType::Dynamic, "Player");
    auto birdLog = bird->AddComponent<ContactLog>();
    s.Seconds(1.5);
    EXPECT_LT(bird->GetTransform().Position().y, -2.0f);
    EXPECT_EQ(zoneLog->events, (Events{"enter Bird", "leave Bird", "enter Bird", "leave Bird"}));
    EXPECT_EQ(birdLog->events, (Events{"enter Zone", "leave Zone", "enter Zone", "leave Zone"}));
}
