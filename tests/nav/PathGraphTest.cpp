#include "platform/nav/PathGraph.h"

#include <gtest/gtest.h>

#include <fstream>

#include "NavWorld.h"
#include "platform/core/Log.h"
#include "platform/physics/PolygonCollider.h"

using namespace inkloop::platform;
using navtest::NavWorld;

TEST(PathGraph, IsNotActiveBeforeItKnowsTheVisibleWorld) {
    Scene scene;
    PhysicsWorld physics(scene, navtest::TestPhysics());
    scene.AddSystem(physics);
    PathGraph graph(physics, navtest::TestNav());
    scene.AddSystem(graph);
    EXPECT_FALSE(graph.IsActive());
    graph.Scan();
    graph.ScanAsync();
    graph.UpdateBounds({-1, 1, -1, 1});
    EXPECT_FALSE(graph.IsScanPending());
    EXPECT_FALSE(graph.NearestNode({0, 0}));
    EXPECT_FALSE(graph.IsPathPossible(Vec2{0, 0}, Vec2{0.5f, 0}));
    EXPECT_TRUE(graph.FindPath({0, 0}, {0.5f, 0}).empty());
    graph.SetVisibleWorld(navtest::VISIBLE);
    EXPECT_TRUE(graph.IsActive());
    EXPECT_TRUE(graph.IsScanPending());
    scene.Clear();
}

TEST(PathGraph, ScanBlocksCollidersOnTheMaskTriggersIncludedAndNothingElse) {
    NavWorld world;
    world.Box({-1.0f, 0.0f}, {0.42f, 0.42f});
    world.Box({0.0f, 0.0f}, {0.4f, 0.4f}, "Ghost");
    world.Box({1.0f, 0.0f}, {0.4f, 0.4f})->GetComponent<BoxCollider>()->isTrigger = true;
    auto disabled = world.Box({0.0f, 1.0f}, {0.4f, 0.4f});
    disabled->GetComponent<BoxCollider>()->SetEnabled(false);
    auto inactive = world.Box({0.0f, -1.0f}, {0.4f, 0.4f});
    inactive->SetActive(false);
    world.graph.Scan();
    EXPECT_FALSE(world.Walkable({-1.0f, 0.0f}));
    EXPECT_TRUE(world.Walkable({0.0f, 0.0f}));
    EXPECT_FALSE(world.Walkable({1.0f, 0.0f}));
    EXPECT_TRUE(world.Walkable({0.0f, 1.0f}));
    EXPECT_TRUE(world.Walkable({0.0f, -1.0f}));
    // A node's circle (radius 0.05) blocks it when it reaches past the box edge at
    // -0.79: the node at -0.75 is blocked, the one at -0.65 is not.
    EXPECT_FALSE(world.Walkable({-0.75f, 0.0f}));
    EXPECT_TRUE(world.Walkable({-0.65f, 0.0f}));
}

TEST(PathGraph, AnAsyncScanWaitsForTheNextFrameAndRequestsMerge) {
    NavWorld world;
    world.Run(1);
    ASSERT_EQ(world.graph.ScanCount(), 1);  // the first frame scans the new graph
    world.Box({0.5f, 0.5f}, {0.3f, 0.3f});
    world.graph.ScanAsync();
    world.graph.ScanAsync();
    EXPECT_TRUE(world.Walkable({0.5f, 0.5f}));
    world.Run(1);
    EXPECT_FALSE(world.Walkable({0.5f, 0.5f}));
    EXPECT_EQ(world.graph.ScanCount(), 2);
    world.Run(3);
    EXPECT_EQ(world.graph.ScanCount(), 2);
}

TEST(PathGraph, AnUpdateSeesALayerChangeAtOnceAndOnlyWithinItsBounds) {
    NavWorld world;
    auto near = world.Dot({0.0f, 0.0f}, 0.1f);
    auto far = world.Dot({1.5f, 1.5f}, 0.1f);
    world.graph.Scan();
    ASSERT_FALSE(world.Walkable({0.0f, 0.0f}));
    // Hidden between two physics steps, as a line hides the dots another line covers.
    near->SetLayer(Layers::NameToLayer("Hidden"));
    far->SetLayer(Layers::NameToLayer("Hidden"));
    world.graph.UpdateBounds({-0.2f, 0.2f, -0.2f, 0.2f});
    EXPECT_TRUE(world.Walkable({0.0f, 0.0f}));
    EXPECT_FALSE(world.Walkable({1.5f, 1.5f}));
}

TEST(PathGraph, AnUpdateFindsCollidersThatReachInFromOutsideItsBounds) {
    NavWorld world;
    world.graph.Scan();
    // A long wall whose centre lies far outside the small update box.
    world.Box({-1.5f, 0.0f}, {3.0f, 0.2f});
    world.graph.UpdateBounds({-0.1f, 0.1f, -0.1f, 0.1f});
    EXPECT_FALSE(world.Walkable({0.0f, 0.0f}));
    EXPECT_TRUE(world.Walkable({-1.5f, 0.0f}));  // outside the update: left as it was
}

TEST(PathGraph, APolygonThatChangesShapeIsDecomposedAgain) {
    NavWorld world;
    auto stroke = world.scene.CreateObject("Stroke");
    stroke->SetLayer(Layers::NameToLayer("Wall"));
    auto polygon = stroke->AddComponent<PolygonCollider>();
    // An L: concave, so it needs more than one convex piece.
    polygon->SetPoints({{-1, -1}, {1, -1}, {1, -0.6f}, {-0.6f, -0.6f}, {-0.6f, 1}, {-1, 1}});
    world.graph.Scan();
    EXPECT_FALSE(world.Walkable({0.5f, -0.8f}));
    EXPECT_FALSE(world.Walkable({-0.8f, 0.5f}));
    EXPECT_TRUE(world.Walkable({0.3f, 0.3f}));  // the notch of the L
    // Moved as a whole: the kept pieces follow the transform.
    stroke->GetTransform().SetPosition({0.2f, 0.0f});
    world.graph.Scan();
    EXPECT_TRUE(world.Walkable({-0.9f, 0.5f}));
    EXPECT_FALSE(world.Walkable({-0.5f, 0.5f}));
    // A new outline: the old pieces must not be used again.
    polygon->SetPoints({{0.1f, 0.1f}, {0.6f, 0.1f}, {0.6f, 0.6f}, {0.1f, 0.6f}});
    world.graph.Scan();
    EXPECT_TRUE(world.Walkable({0.5f, -0.8f}));
    EXPECT_FALSE(world.Walkable({0.5f, 0.3f}));
}

TEST(PathGraph, PathsAreJudgedBetweenTheNearestWalkableNodes) {
    NavWorld world;
    auto ring = world.Ring({0.0f, 0.0f}, 1.0f);
    world.Box({1.2f, -1.2f}, {1.4f, 1.4f});
    world.graph.Scan();
    EXPECT_FALSE(world.graph.IsPathPossible(Vec2{0.0f, 0.0f}, Vec2{1.6f, 0.0f}));
    EXPECT_TRUE(world.graph.IsPathPossible(Vec2{0.0f, 0.0f}, Vec2{0.5f, 0.5f}));
    // A point on a dot of the ring takes the nearest free node, which may be either side.
    EXPECT_TRUE(world.graph.NearestNode({1.0f, 0.0f}).has_value());
    // Deep inside the box no node lies within the nearest distance (0.5).
    EXPECT_TRUE(world.graph.NearestNode({0.7f, -0.7f}).has_value());
    EXPECT_FALSE(world.graph.NearestNode({1.2f, -1.2f}).has_value());
    EXPECT_FALSE(world.graph.IsPathPossible(Vec2{1.2f, -1.2f}, Vec2{1.9f, 1.9f}));

    // Hiding a few dots opens the ring.
    for (int i = 0; i < 4; ++i) {
        ring->Children()[static_cast<size_t>(i)]->SetLayer(Layers::NameToLayer("Hidden"));
    }
    world.graph.UpdateBounds({0.6f, 1.4f, -0.6f, 0.6f});
    EXPECT_TRUE(world.graph.IsPathPossible(Vec2{0.0f, 0.0f}, Vec2{1.6f, 0.0f}));
}

TEST(PathGraph, FindPathRunsFromTheStartToTheDestinationAroundWalls) {
    NavWorld world;
    world.Box({0.0f, 0.0f}, {0.2f, 3.0f});
    world.graph.Scan();
    const Vec2 from{-1.03f, 0.02f};
    const Vec2 to{1.02f, -0.04f};
    const std::vector<Vec2> path = world.graph.FindPath(from, to);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), from);
    EXPECT_EQ(path.back(), to);
    // Every leg keeps clear of the wall: it goes round an end, above 1.5 or below -1.5.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec2 a = path[i];
        const Vec2 b = path[i + 1];
        for (int step = 0; step <= 50; ++step) {
            const Vec2 p = a + (b - a) * (static_cast<float>(step) / 50.0f);
            EXPECT_FALSE(std::fabs(p.x) < 0.1f && std::fabs(p.y) < 1.5f) << p.x << ", " << p.y;
        }
    }
    // A destination whose own cell is blocked ends on the nearest free node.
    const std::vector<Vec2> toWall = world.graph.FindPath(from, {0.02f, 0.0f});
    ASSERT_FALSE(toWall.empty());
    EXPECT_TRUE(world.Walkable(toWall.back()));
    // Nothing to find when no path exists.
    world.Box({0.0f, 0.0f}, {0.2f, 4.0f});
    world.graph.Scan();
    EXPECT_TRUE(world.graph.FindPath(from, to).empty());
}

TEST(PathGraph, SettingsFileGivesTheNearestDistance) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "nav_nearest.xml";
    std::ofstream(file) << "<Navigation><Grid maxNearestDistance=\"2.5\"/></Navigation>";
    std::string error;
    auto settings = NavSettings::Load(file, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FLOAT_EQ(settings->maxNearestDistance, 2.5f);
    std::ofstream(file) << "<Navigation><Grid maxNearestDistance=\"-1\"/></Navigation>";
    EXPECT_FALSE(NavSettings::Load(file, error));
    EXPECT_NE(error.find("maxNearestDistance"), std::string::npos) << error;
}
