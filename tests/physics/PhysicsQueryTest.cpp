#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PhysicsTestScene.h"

using namespace inkloop::platform;
using namespace inkloop::platform::test;

namespace {

// A floor, a dot above it and a trigger target beside, none of them moving.
struct QueryScene : PhysicsScene {
    QueryScene() {
        Ground();
        Circle("Dot", {0.0f, 2.0f}, 0.25f, std::nullopt, "Dot");
        auto target = Circle("Target", {3.0f, 2.0f}, 0.5f, std::nullopt, "Target");
        target->GetComponent<Collider>()->isTrigger = true;
    }
};

}  // namespace

TEST(PhysicsQueries, RaycastFindsTheNearestColliderOnTheMask) {
    QueryScene s;
    auto hit = s.world.Raycast({0.0f, 5.0f}, {0.0f, -2.0f}, 10.0f, PhysicsWorld::ALL_LAYERS);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetObject().Name(), "Dot");
    EXPECT_NEAR(hit->point.y, 2.25f, 1e-4f);
    EXPECT_NEAR(hit->distance, 2.75f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);

    hit = s.world.Raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, MaskOf({"Obstacle"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetObject().Name(), "Ground");
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);

    EXPECT_FALSE(s.world.Raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 2.0f, PhysicsWorld::ALL_LAYERS));  // too short
    EXPECT_FALSE(s.world.Raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, MaskOf({"Line"})));
    EXPECT_FALSE(s.world.Raycast({0.0f, 5.0f}, {0.0f, 0.0f}, 10.0f, PhysicsWorld::ALL_LAYERS));

    // Triggers count, and a ray that starts inside a collider hits it at once.
    hit = s.world.Raycast({3.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, MaskOf({"Target"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);
    hit = s.world.Raycast({0.0f, 2.1f}, {0.0f, -1.0f}, 10.0f, MaskOf({"Dot", "Obstacle"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetObject().Name(), "Dot");
    EXPECT_FLOAT_EQ(hit->distance, 0.0f);
}

TEST(PhysicsQueries, CircleOverlapsHonourTheMask) {
    QueryScene s;
    const Vec2 between{1.5f, 2.0f};
    EXPECT_FALSE(s.world.OverlapCircle(between, 0.9f, PhysicsWorld::ALL_LAYERS));
    auto found = s.world.OverlapCircle(between, 1.1f, MaskOf({"Target", "Obstacle"}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetObject().Name(), "Target");

    auto all = s.world.OverlapCircleAll(between, 2.0f, PhysicsWorld::ALL_LAYERS, 10);
    ASSERT_EQ(all.size(), 3u);  // in the order they joined
    EXPECT_EQ(all[0]->GetObject().Name(), "Ground");
    EXPECT_EQ(all[1]->GetObject().Name(), "Dot");
    EXPECT_EQ(all[2]->GetObject().Name(), "Target");
    EXPECT_EQ(s.world.OverlapCircleAll(between, 2.0f, PhysicsWorld::ALL_LAYERS, 2).size(), 2u);
    EXPECT_EQ(s.world.OverlapCircleAll(between, 2.0f, MaskOf({"Dot"}), 10).size(), 1u);

    // Reaching a box: both the circle and the box must be met, the box by the
    // collider's bounds. The ground's bounds reach the low box, its body not the
    // small circle; the dot meets that circle, its bounds not the low box.
    const auto names = [](const std::vector<Ref<Collider>>& colliders) {
        std::vector<std::string> out;
        for (const auto& collider : colliders) {
            out.push_back(collider->GetObject().Name());
        }
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(s.world.OverlapCircleAllReaching(between, 2.0f, PhysicsWorld::ALL_LAYERS,
                                                     {{-0.3f, 1.9f}, {2.6f, 2.1f}})),
              (Names{"Dot", "Target"}));
    EXPECT_EQ(names(s.world.OverlapCircleAllReaching({0.0f, 2.0f}, 0.3f, PhysicsWorld::ALL_LAYERS,
                                                     {{-5.0f, 0.0f}, {5.0f, 2.0f}})),
              (Names{"Dot"}));
    EXPECT_EQ(names(s.world.OverlapCircleAllReaching({0.0f, 2.0f}, 0.3f, PhysicsWorld::ALL_LAYERS,
                                                     {{-5.0f, 0.0f}, {5.0f, 1.0f}})),
              Names{});
    EXPECT_EQ(names(s.world.OverlapCircleAllReaching(between, 2.0f, MaskOf({"Obstacle", "Target"}),
                                                     {{-10.0f, -10.0f}, {10.0f, 10.0f}})),
              (Names{"Ground", "Target"}));

    EXPECT_TRUE(s.world.OverlapPoint({3.2f, 2.2f}, MaskOf({"Target"})));
    EXPECT_FALSE(s.world.OverlapPoint({3.2f, 2.2f}, MaskOf({"Dot"})));
}

TEST(PhysicsQueries, BoxCastStopsAtTheFirstSurface) {
    QueryScene s;
    auto hit = s.world.BoxCast({-3.0f, 5.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, -1.0f}, 10.0f, PhysicsWorld::ALL_LAYERS);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetObject().Name(), "Ground");
    EXPECT_NEAR(hit->distance, 4.0f, 0.02f);  // the box's bottom, 4.5, down to 0.5
    EXPECT_NEAR(hit->point.y, 0.5f, 0.02f);
    EXPECT_NEAR(hit->point.x, -3.0f, 0.51f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);

    // A box turned 45 degrees reaches lower with its corner.
    hit = s.world.BoxCast({-3.0f, 5.0f}, {1.0f, 1.0f}, 45.0f, {0.0f, -1.0f}, 10.0f, PhysicsWorld::ALL_LAYERS);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f - 0.7071f, 0.02f);
    EXPECT_NEAR(hit->point.x, -3.0f, 0.02f);

    // Sideways into the dot, and from inside it.
    hit = s.world.BoxCast({-3.0f, 2.0f}, {0.5f, 0.5f}, 0.0f, {1.0f, 0.0f}, 10.0f, MaskOf({"Dot"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -0.25f, 0.02f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 0.05f);
    hit = s.world.BoxCast({0.0f, 2.0f}, {0.5f, 0.5f}, 0.0f, {1.0f, 0.0f}, 10.0f, MaskOf({"Dot"}));
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 0.0f);
    EXPECT_FALSE(s.world.BoxCast({-3.0f, 2.0f}, {0.5f, 0.5f}, 0.0f, {-1.0f, 0.0f}, 10.0f, MaskOf({"Dot"})));
}

// A box that starts overlapping a collider hits it at distance 0 where it
// touches it: the collider's nearest point (its 0.01 skin included) with the
// normal out of it, or, from inside, its own centre with the nearest face's normal.
struct StartTouchCase {
    const char* name;
    Vec2 centre;
    const char* layer;
    Vec2 point;
    Vec2 normal;
    friend void PrintTo(const StartTouchCase& c, std::ostream* os) { *os << c.name; }
};

class BoxCastStartingInside : public testing::TestWithParam<StartTouchCase> {};

TEST_P(BoxCastStartingInside, ReportsWhereTheBoxTouches) {
    QueryScene s;
    const StartTouchCase& c = GetParam();
    auto hit = s.world.BoxCast(c.centre, {0.5f, 0.5f}, 0.0f, {1.0f, 0.0f}, 1.0f, MaskOf({c.layer}));
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 0.0f);
    EXPECT_NEAR(hit->point.x, c.point.x, 1e-3f);
    EXPECT_NEAR(hit->point.y, c.point.y, 1e-3f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsQueries, BoxCastStartingInside,
    testing::Values(StartTouchCase{"AboveTheGround", {-3.0f, 0.7f}, "Obstacle", {-3.0f, 0.51f}, {0.0f, 1.0f}},
                    StartTouchCase{"InTheGround", {-3.0f, 0.4f}, "Obstacle", {-3.0f, 0.4f}, {0.0f, 1.0f}},
                    StartTouchCase{"BesideTheDot", {0.4f, 2.0f}, "Dot", {0.25f, 2.0f}, {1.0f, 0.0f}},
                    StartTouchCase{"InTheDot", {-0.1f, 2.0f}, "Dot", {-0.1f, 2.0f}, {-1.0f, 0.0f}}),
    [](const testing::TestParamInfo<StartTouchCase>& info) { return std::string(info.param.name); });

TEST(PhysicsQueries, SeeShapesChangedSinceTheLastStep) {
    QueryScene s;
    auto dot = s.scene.Find("Dot");
    dot->GetComponent<CircleCollider>()->SetRadius(1.0f);
    EXPECT_TRUE(s.world.OverlapPoint({0.0f, 2.9f}, MaskOf({"Dot"})));
    // The live layer counts: a dot hidden this frame is gone for rays at once.
    dot->SetLayer(LayerOf("DotHide"));
    EXPECT_FALSE(s.world.Raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, MaskOf({"Dot"})));
}
