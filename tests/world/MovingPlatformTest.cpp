#include "world/MovingPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "WorldFixture.h"
#include "platform/physics/RigidBody.h"
#include "platform/timectl/LocalClock.h"
#include "platform/timectl/TimedBody.h"
#include "world/DynamicObject.h"

namespace inkloop::test {
namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

// A loose 0.5 box with the rest detection on.
constexpr const char* LOOSE_BOX =
    "<object name=\"BoxDynamic\" tag=\"ObstacleDynamic\" layer=\"Obstacle\">"
    "<component type=\"RigidBody\" bodyType=\"dynamic\" mass=\"1\"/>"
    "<component type=\"BoxCollider\" size=\"0.5 0.5\"/>"
    "<component type=\"DynamicObject\" checkStop=\"true\"/>"
    "</object>";

class MovingPlatformScene : public WorldFixture {
protected:
    // The platform (2 wide) between two stoppers at ±stopperX.
    MovingPlatform& PlatformBetweenStoppers(float stopperX) {
        root = Spawn("Platforms/MovingPlatform", {0.0f, 0.0f, 0.0f});
        root->SetName("MovingPlatform_1");
        Spawn("Platforms/Stopper", {-stopperX, 0.0f, 0.0f});
        Spawn("Platforms/Stopper", {stopperX, 0.0f, 0.0f});
        return *root->Child("Body")->GetComponent<MovingPlatform>();
    }

    Ref<SceneObject> root;
};

TEST_F(MovingPlatformScene, StandsHalfASecondThenMovesAndTurnsAtEachStopper) {
    MovingPlatform& platform = PlatformBetweenStoppers(2.0f);
    Step(0.45);
    EXPECT_FALSE(platform.beginMove);
    EXPECT_FLOAT_EQ(root->GetTransform().Position().x, 0.0f);
    Step(0.55);
    EXPECT_TRUE(platform.beginMove);
    EXPECT_NEAR(root->GetTransform().Position().x, 0.5f, 0.05f);

    // The platform's edge meets the stopper's at x = 0.9 from the start.
    float maxX = 0.0f;
    float minX = 0.0f;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Frame();
        maxX = std::max(maxX, root->GetTransform().Position().x);
        minX = std::min(minX, root->GetTransform().Position().x);
    }
    EXPECT_NEAR(maxX, 0.9f, 0.05f);
    EXPECT_NEAR(minX, -0.9f, 0.05f);
    EXPECT_FLOAT_EQ(std::fabs(platform.originSpeed), platform.speed);
}

TEST_F(MovingPlatformScene, ALooseBoxLandingOnItRidesAlongAndTurnsWithIt) {
    MovingPlatform& platform = PlatformBetweenStoppers(2.5f);
    auto box = SpawnText(LOOSE_BOX, {0.0f, 1.0f, 0.0f});
    Step(0.4);
    ASSERT_EQ(box->Parent(), root.Get());

    // Offset of the box from the platform root, as it rode along.
    float largestDrift = 0.0f;
    const float startOffset = box->GetTransform().Position().x - root->GetTransform().Position().x;
    float boxMaxX = -std::numeric_limits<float>::infinity();
    bool reversed = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        const float before = platform.originSpeed;
        Frame();
        reversed = reversed || (before > 0.0f && platform.originSpeed < 0.0f);
        const float offset = box->GetTransform().Position().x - root->GetTransform().Position().x;
        largestDrift = std::max(largestDrift, std::fabs(offset - startOffset));
        boxMaxX = std::max(boxMaxX, box->GetTransform().Position().x);
    }
    EXPECT_TRUE(reversed);
    EXPECT_LT(largestDrift, 0.05f);
    // Out to the right stopper (platform at 1.4) and back.
    EXPECT_NEAR(boxMaxX - startOffset, 1.4f, 0.1f);
    EXPECT_LT(box->GetTransform().Position().x, boxMaxX - 0.5f);
    EXPECT_GT(box->GetTransform().Position().y, 0.15f);
}

// What lies on the platform without being taken on (the bird) is carried by
// friction alone, which needs the platform to move for the physics too.
TEST_F(MovingPlatformScene, ABodyItDoesNotTakeOnIsCarriedByFriction) {
    MovingPlatform& platform = PlatformBetweenStoppers(2.5f);
    auto box = SpawnText("<object name=\"Rider\" layer=\"Obstacle\">"
                         "<component type=\"RigidBody\" bodyType=\"dynamic\" mass=\"1\"/>"
                         "<component type=\"BoxCollider\" size=\"0.5 0.5\"/></object>",
                         {0.0f, 0.4f, 0.0f});
    float farthest = 0.0f;
    int turns = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        const float before = platform.originSpeed;
        Frame();
        turns += before * platform.originSpeed < 0.0f ? 1 : 0;
        const float offset = box->GetTransform().Position().x - root->GetTransform().Position().x;
        farthest = std::max(farthest, std::fabs(offset));
    }
    EXPECT_GE(turns, 2);
    EXPECT_EQ(box->Parent(), env.Get());
    // It slips a little where the platform turns, never off its end (1.25).
    EXPECT_LT(farthest, 0.7f);
    EXPECT_GT(box->GetTransform().Position().y, 0.35f);
}

TEST_F(MovingPlatformScene, ABoxTouchingFromBelowDoesNotRide) {
    PlatformBetweenStoppers(2.5f);
    // Weightless and rising into the platform's underside, where it is stopped.
    auto box = SpawnText(LOOSE_BOX, {0.0f, -1.0f, 0.0f});
    auto body = box->GetComponent<platform::RigidBody>();
    body->SetGravityScale(0.0f);
    body->SetVelocity({0.0f, 1.0f});
    Step(1.5);
    EXPECT_LT(box->GetTransform().Position().y, -0.35f);
    EXPECT_EQ(box->Parent(), env.Get());
}

// A level ring hangs frozen where the level puts it, even with its band on a
// platform, until the first stroke releases the level; then only a ring whose
// body runs dynamic rides along.
class MovingPlatformLevelRing : public MovingPlatformScene, public testing::WithParamInterface<platform::BodyType> {};

TEST_P(MovingPlatformLevelRing, HangsFrozenUntilReleasedAndThenRidesOnlyWhenDynamic) {
    PlatformBetweenStoppers(2.5f);
    // The ring's band (radius 1) dips into the top of the platform (0.15 high).
    auto ring = Spawn("Lines/Ring", {0.0f, 1.1f, 0.0f});
    auto clock = ring->GetComponent<platform::LocalClock>();
    clock->SetPaused(true);
    ring->GetComponent<platform::TimedBody>()->SetBodyType(GetParam());
    Step(1.5);
    EXPECT_EQ(ring->Parent(), env.Get()) << "adopted before the level was released";
    EXPECT_NEAR(ring->GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(ring->GetTransform().Position().y, 1.1f, 1e-4f);

    clock->SetPaused(false);
    Step(1.0);
    const bool rides = GetParam() == platform::BodyType::Dynamic;
    EXPECT_EQ(ring->Parent() == root.Get(), rides);
    EXPECT_EQ(std::fabs(ring->GetTransform().Position().x) > 0.3f, rides);
}

INSTANTIATE_TEST_SUITE_P(BodyTypes, MovingPlatformLevelRing,
                         testing::Values(platform::BodyType::Kinematic, platform::BodyType::Dynamic),
                         [](const testing::TestParamInfo<platform::BodyType>& info) {
                             return info.param == platform::BodyType::Dynamic ? std::string("Dynamic")
                                                                              : std::string("Kinematic");
                         });

struct AxisCase {
    const char* prefab;
    float rotationZ;
    platform::Vec2 travel;  // after one second: 0.5 s still, 0.5 s at speed 1
    friend void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.prefab << " at " << c.rotationZ; }
};

class MovingPlatformAxis : public MovingPlatformScene, public testing::WithParamInterface<AxisCase> {};

TEST_P(MovingPlatformAxis, MovesAlongItsRootsOwnAxis) {
    auto moving = Spawn(GetParam().prefab, {0.0f, 0.0f, 0.0f});
    moving->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, GetParam().rotationZ});
    Step(1.0);
    const platform::Vec3 at = moving->GetTransform().Position();
    EXPECT_NEAR(at.x, GetParam().travel.x, 0.05f);
    EXPECT_NEAR(at.y, GetParam().travel.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Templates, MovingPlatformAxis,
                         testing::Values(AxisCase{"Platforms/MovingPlatform", 0.0f, {0.5f, 0.0f}},
                                         AxisCase{"Platforms/MovingPlatform", 90.0f, {0.0f, 0.5f}},
                                         AxisCase{"Platforms/MovingPlatformVertical", 0.0f, {0.0f, 0.5f}}));

TEST(MovingPlatformSpeed, HalvesPerSlowDownAndResetsToFullSpeedInTheCurrentDirection) {
    MovingPlatform platform;
    platform.speed = 2.0f;
    platform.originSpeed = -2.0f;
    platform.SlowDown();
    platform.SlowDown();
    EXPECT_FLOAT_EQ(platform.originSpeed, -0.5f);
    platform.ResetSpeed();
    EXPECT_FLOAT_EQ(platform.originSpeed, -2.0f);

    // A negative speed resets against the current direction of travel.
    platform.speed = -1.0f;
    platform.originSpeed = 0.25f;
    platform.ResetSpeed();
    EXPECT_FLOAT_EQ(platform.originSpeed, -1.0f);

    // A platform brought to rest stays at rest.
    platform.originSpeed = 0.0f;
    platform.ResetSpeed();
    EXPECT_EQ(platform.originSpeed, 0.0f);
}

}  // namespace
}  // namespace inkloop::test
