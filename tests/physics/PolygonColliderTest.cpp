/*
 * Checks polygon colliders whose points are set from code or from a template: that new paths take
 * effect at once, that scale, turn and offset reach the world shape, and that a thin drawn ring
 * holds together as a falling body. Most tests change the collider, run the scene for a while and
 * compare where things come to rest with a height worked out by hand. The last one runs no physics
 * and only reads back the fields a template has set.
 */
#include "platform/physics/PolygonCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "PhysicsTestScene.h"
#include "platform/content/Template.h"
#include "platform/physics/PhysicsComponents.h"

using namespace inkloop::platform;
using namespace inkloop::platform::test;

namespace {

// Counter-clockwise from the lower left corner; half is half a side, so 0.5 gives a unit square.
std::vector<Vec2> Square(Vec2 center, float half) {
    return {{center.x - half, center.y - half},
            {center.x + half, center.y - half},
            {center.x + half, center.y + half},
            {center.x - half, center.y + half}};
}

// A closed band of half width h around a circle of radius r, as the game wraps a drawn loop:
// one side appended, the other inserted at the front.
std::vector<Vec2> RingBand(Vec2 center, float r, float h, int points) {
    // The outer points go to the back and the inner ones to the front, so the finished list runs
    // backwards along the inside, then forwards along the outside, as one outline.
    std::deque<Vec2> outline;
    // The <= repeats the first angle at the end, so the band's two ends meet: 150 points give 151
    // pairs, 302 corners in all.
    for (int i = 0; i <= points; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(points);
        const Vec2 n{std::cos(a), std::sin(a)};
        outline.push_back(center + n * (r + h));
        outline.push_front(center + n * (r - h));
    }
    return {outline.begin(), outline.end()};
}

}  // namespace

TEST(PolygonCollider, PointsSetAtRunTimeTakeEffect) {
    PhysicsScene s;
    auto floor = s.Object("Floor", {0.0f, 0.0f}, "Obstacle");
    auto polygon = floor->AddComponent<PolygonCollider>();
    polygon->SetPoints(Square({20.0f, 0.0f}, 0.5f));  // far off to the side
    auto box = s.Box("Box", {0.0f, 3.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    // The box falls about 0.5 * 9.81 * 0.09 = 0.44 in this time, to y = 2.56, still clear of the
    // slab that appears next.
    s.Seconds(0.3);

    // A slab under the falling box, now: the bounds follow at once.
    polygon->SetPoints({{-5.0f, -0.5f}, {5.0f, -0.5f}, {5.0f, 0.5f}, {-5.0f, 0.5f}});
    // Read before another frame runs, so SetPoints itself must have made the old bounds stale.
    EXPECT_EQ(polygon->Bounds().min, Vec2(-5.0f, -0.5f));
    EXPECT_EQ(polygon->Bounds().max, Vec2(5.0f, 0.5f));
    s.Seconds(2.0);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, 0.03f);

    // A second path: two separate squares, the box now lands on the higher one.
    polygon->SetPathCount(2);
    // Covers x from -4.5 to -3.5, clear of the box, which is at x = 0.
    polygon->SetPath(0, Square({-4.0f, 0.0f}, 0.5f));
    // Its top is at -2 + 0.5 = -1.5, so the box drops off the vanished slab and rests with its
    // centre at -1.
    polygon->SetPath(1, Square({0.0f, -2.0f}, 0.5f));
    s.Seconds(2.0);
    EXPECT_NEAR(box->GetTransform().Position().y, -1.0f, 0.03f);
    EXPECT_EQ(polygon->PathCount(), 2);
}

TEST(PolygonCollider, ScaledAndTurnedObjectsMapTheirPaths) {
    PhysicsScene s;
    auto floor = s.Object("Floor", {1.0f, 0.0f}, "Obstacle");
    floor->GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
    floor->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    auto polygon = floor->AddComponent<PolygonCollider>();
    polygon->SetPoints(Square({0.0f, 0.0f}, 1.0f));
    // The offset is scaled and turned with the points. Local x runs from 0 to 2 and y from -1 to
    // 1; scaled, 0 to 4 and -0.5 to 0.5; after the quarter turn and the move to x = 1, the world
    // box is 0.5 to 1.5 across and 0 to 4 up.
    polygon->SetOffset({1.0f, 0.0f});
    // Turned a quarter: local x (stretched to 2) points up, local y (0.5) points left.
    const WorldBounds bounds = polygon->Bounds();
    EXPECT_NEAR(bounds.min.x, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.max.x, 1.5f, 1e-5f);
    EXPECT_NEAR(bounds.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.y, 4.0f, 1e-5f);
    // Asks the world's own shape, not the bounds: a point just inside the upper right corner, then
    // one just past the right side.
    EXPECT_TRUE(s.world.OverlapPoint({1.4f, 3.9f}, PhysicsWorld::ALL_LAYERS));
    EXPECT_FALSE(s.world.OverlapPoint({1.6f, 2.0f}, PhysicsWorld::ALL_LAYERS));
}

TEST(PolygonCollider, DrawnRingBandRestsOnTheGround) {
    PhysicsScene s;
    s.Ground();
    auto ring = s.Object("Ring", {0.0f, 0.0f}, "Line");
    ring->AddComponent<RigidBody>()->SetBullet(true);
    // Drawn at the world origin, its points in world space, 1.5 above the ground.
    auto band = ring->AddComponent<PolygonCollider>();
    // The lowest points start near 3 - 1.05 = 1.95 and must come down to the ground's top at 0.5.
    // The band is only 0.1 thick.
    band->SetPoints(RingBand({2.0f, 3.0f}, 1.0f, 0.05f, 150));
    s.Seconds(4.0);
    EXPECT_NEAR(band->Bounds().min.y, 0.5f, 0.04f);
    // The ring must drop straight down and not roll away; its object's origin is not its middle,
    // so the bounds are what is measured.
    EXPECT_NEAR(band->Bounds().Center().x, 2.0f, 0.1f);
}

TEST(PolygonCollider, TemplatesSetPhysicsFields) {
    RegisterPhysicsComponents();
    // Called only to define the layer names, since the template below asks for "Line".
    GameSettings();
    const char* text = R"(<object name="Ring" layer="Line">
  <component type="RigidBody" bodyType="kinematic" mass="3" gravityScale="0.5" bullet="true"
             fixedRotation="true" linearDamping="0.1" angularDamping="0.2"/>
  <component type="PolygonCollider" isTrigger="true" offset="1 2" points="0,0 1,0 1,1" path1="2,2 3,2 3,3"/>
  <component type="BoxCollider" size="2 0.5"/>
  <component type="CircleCollider" radius="0.25"/>
</object>)";
    std::string error;
    auto tmpl = Template::Parse(text, "Ring.xml", error);
    ASSERT_TRUE(tmpl) << error;
    // No PhysicsWorld is added here, so the components must answer from the values they were
    // given.
    Scene scene;
    auto ring = tmpl->Instantiate(scene, nullptr, {}, {}, error);
    ASSERT_TRUE(ring) << error;
    auto body = ring->GetComponent<RigidBody>();
    EXPECT_EQ(body->Type(), BodyType::Kinematic);
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_FLOAT_EQ(body->GravityScale(), 0.5f);
    EXPECT_TRUE(body->IsBullet());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FLOAT_EQ(body->LinearDamping(), 0.1f);
    EXPECT_FLOAT_EQ(body->AngularDamping(), 0.2f);
    auto polygon = ring->GetComponent<PolygonCollider>();
    EXPECT_TRUE(polygon->isTrigger);
    EXPECT_EQ(polygon->Offset(), Vec2(1.0f, 2.0f));
    // The points attribute fills path 0 and path1 adds the second.
    ASSERT_EQ(polygon->PathCount(), 2);
    EXPECT_EQ(polygon->GetPath(1).size(), 3u);
    EXPECT_EQ(ring->GetComponent<BoxCollider>()->Size(), Vec2(2.0f, 0.5f));
    EXPECT_FLOAT_EQ(ring->GetComponent<CircleCollider>()->Radius(), 0.25f);

    auto bad = Template::Parse(R"(<object name="X"><component type="RigidBody" bodyType="floating"/></object>)",
                               "X.xml", error);
    // The bad value passes Parse and is refused only when the component is set up in Instantiate,
    // which must name it in the error.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->Instantiate(scene, nullptr, {}, {}, error));
    EXPECT_NE(error.find("floating"), std::string::npos);
}
