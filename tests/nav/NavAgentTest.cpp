#include "platform/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NavWorld.h"
#include "platform/core/Affine.h"

using namespace inkloop::platform;
using navtest::NavWorld;

namespace {

struct Walker {
    Ref<SceneObject> object;
    Ref<NavAgent> agent;
    Ref<RigidBody> body;
};

// A floating dynamic body with a small circle, on a layer the graph ignores.
Walker MakeWalker(NavWorld& world, Vec2 at) {
    Walker walker;
    walker.object = world.scene.CreateObject("Walker");
    walker.object->GetTransform().SetPosition(at);
    walker.body = walker.object->AddComponent<RigidBody>();
    walker.body->SetGravityScale(0.0f);
    walker.body->SetFixedRotation(true);
    walker.object->AddComponent<CircleCollider>()->SetRadius(0.05f);
    walker.agent = walker.object->AddComponent<NavAgent>();
    return walker;
}

Vec3 Forward(Vec3 euler) { return Affine::Rotation(euler).ApplyVector({0.0f, 0.0f, 1.0f}); }

}  // namespace

TEST(NavAgent, WalksAroundAWallToItsDestinationAndSettlesThere) {
    NavWorld world;
    world.Box({0.0f, -0.5f}, {0.2f, 3.0f});  // from y -2 to 1: the way round is over the top
    Walker walker = MakeWalker(world, {-1.0f, -1.0f});
    walker.agent->speed = 2.0f;
    walker.agent->destination = Vec3{1.0f, -1.0f, 0.0f};
    float highest = -10.0f;
    for (int frame = 0; frame < 200; ++frame) {
        world.Run(1);
        const Vec2 p = walker.object->GetTransform().Position().XY();
        highest = std::max(highest, p.y);
        ASSERT_FALSE(std::fabs(p.x) < 0.1f && p.y < 1.0f) << "through the wall at " << p.x << ", " << p.y;
    }
    EXPECT_GT(highest, 1.0f);
    const Vec2 end = walker.object->GetTransform().Position().XY();
    EXPECT_NEAR(end.x, 1.0f, 0.05f);
    EXPECT_NEAR(end.y, -1.0f, 0.05f);
    EXPECT_LT(walker.body->Velocity().Magnitude(), 0.1f);
}

TEST(NavAgent, ListenersHearEachSearchFirstAndSearchesComeEveryHalfSecond) {
    NavWorld world;
    Walker walker = MakeWalker(world, {-1.0f, 0.0f});
    int heard = 0;
    Vec3 goal{1.0f, 0.0f, 0.0f};
    // The listener brings the destination up to date, as the bird does.
    walker.agent->AddSearchPathListener([&] {
        ++heard;
        walker.agent->destination = goal;
    });
    world.Run(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(walker.agent->SearchCount(), 1);
    EXPECT_TRUE(walker.agent->HasPath());  // the search used the destination the listener set
    world.Run(60);  // 1.2 s more: searches near 0.5 s and 1 s after the first
    EXPECT_EQ(walker.agent->SearchCount(), 3);
    EXPECT_EQ(heard, 3);
    // A destination that moves is searched for at once, not at the next half second.
    const int before = walker.agent->SearchCount();
    walker.agent->destination = Vec3{1.0f, 1.0f, 0.0f};
    world.Run(1);
    EXPECT_EQ(walker.agent->SearchCount(), before + 1);
    // A listener removed hears no more.
    walker.agent->RemoveSearchPathListener(1);
    world.Run(30);
    EXPECT_EQ(heard, before + 1);
}

TEST(NavAgent, AStoppedAgentHaltsItsBodyOnceThenLeavesItToThePhysics) {
    NavWorld world;
    Walker walker = MakeWalker(world, {-1.0f, 0.0f});
    walker.agent->destination = Vec3{1.5f, 0.0f, 0.0f};
    world.Run(10);
    ASSERT_GT(walker.body->Velocity().x, 1.0f);
    walker.agent->isStopped = true;
    world.Run(1);
    EXPECT_EQ(walker.body->Velocity(), (Vec2{0.0f, 0.0f}));
    // From now on the body is the physics': a push is not undone.
    walker.body->SetVelocity({0.0f, 0.5f});
    const float x = walker.object->GetTransform().Position().x;
    world.Run(5);
    EXPECT_FLOAT_EQ(walker.body->Velocity().y, 0.5f);
    EXPECT_FLOAT_EQ(walker.object->GetTransform().Position().x, x);
    // Searches go on while stopped.
    const int searches = walker.agent->SearchCount();
    world.Run(30);
    EXPECT_GT(walker.agent->SearchCount(), searches);
    walker.agent->isStopped = false;
    world.Run(5);
    EXPECT_GT(walker.body->Velocity().x, 1.0f);
}

TEST(NavAgent, ClearPathForgetsThePathAndSearchesAgainAtOnce) {
    NavWorld world;
    Walker walker = MakeWalker(world, {-1.0f, 0.0f});
    walker.agent->destination = Vec3{1.0f, 0.0f, 0.0f};
    world.Run(2);
    ASSERT_TRUE(walker.agent->HasPath());
    const int searches = walker.agent->SearchCount();
    walker.agent->ClearPath();
    EXPECT_FALSE(walker.agent->HasPath());
    EXPECT_EQ(walker.agent->SteeringTarget(), walker.object->GetTransform().Position());
    world.Run(1);
    EXPECT_EQ(walker.agent->SearchCount(), searches + 1);
    EXPECT_TRUE(walker.agent->HasPath());
}

TEST(NavAgent, SteersALittleAheadAndCanTurnItsObjectToward) {
    NavWorld world;
    Walker walker = MakeWalker(world, {-1.0f, 0.0f});
    walker.agent->lookahead = 0.3f;
    walker.agent->updateRotation = true;
    walker.agent->destination = Vec3{1.0f, 1.0f, 0.0f};
    world.Run(1);
    const Vec3 at = walker.object->GetTransform().Position();
    const Vec3 steering = walker.agent->SteeringTarget();
    EXPECT_NEAR(Vec3::Distance(at, steering), 0.3f, 0.05f);
    world.Run(1);
    const Vec3 forward = Forward(walker.object->GetTransform().LocalEulerAngles());
    const Vec3 toward = walker.agent->SteeringTarget() - walker.object->GetTransform().Position();
    EXPECT_GT(forward.x * toward.x + forward.y * toward.y, 0.9f * toward.Magnitude());
}

TEST(NavAgent, LookRotationPointsTheForwardAxisAlongTheDirection) {
    const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 1, 0}, {-2, -1, 0}, {0.3f, -0.2f, 0.5f}};
    for (const Vec3& direction : directions) {
        const Vec3 euler = NavAgent::LookRotation(direction);
        const Vec3 forward = Forward(euler);
        const Vec3 unit = direction / direction.Magnitude();
        EXPECT_NEAR(forward.x, unit.x, 1e-5f);
        EXPECT_NEAR(forward.y, unit.y, 1e-5f);
        EXPECT_NEAR(forward.z, unit.z, 1e-5f);
        EXPECT_EQ(euler.z, 0.0f);  // no roll: world up stays the up hint
        // Up stays on the upper side of the heading plane.
        EXPECT_GE(Affine::Rotation(euler).ApplyVector({0, 1, 0}).y, -1e-6f);
    }
}
