#include "platform/nav/NavPath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace inkloop::platform;

namespace {

// An L: 2 units right, then 2 units up.
NavPath Corner() { return NavPath({{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}}); }

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST(NavPath, SteersAheadOfTheFootAndAroundTheCorner) {
    NavPath path = Corner();
    // Beside the first leg: the foot is (1, 0), the target 0.5 further.
    ExpectNear(path.SteeringTarget({1.0f, 0.3f}, 0.5f), {1.5f, 0.0f});
    // Near the corner the look-ahead runs on into the next leg.
    ExpectNear(path.SteeringTarget({1.8f, 0.0f}, 0.5f), {2.0f, 0.3f});
    EXPECT_NEAR(path.RemainingDistance({1.0f, 0.3f}), 0.3f + 1.0f + 2.0f, 1e-5f);
}

TEST(NavPath, AdvancesPastReachedWaypointsButNeverLeavesTheLastLeg) {
    NavPath path = Corner();
    path.Advance({1.0f, 0.0f}, 0.2f);
    EXPECT_EQ(path.Leg(), 0u);
    path.Advance({1.9f, 0.05f}, 0.2f);
    EXPECT_EQ(path.Leg(), 1u);
    // Standing past the end still steers at the end.
    path.Advance({2.0f, 3.0f}, 0.2f);
    EXPECT_EQ(path.Leg(), 1u);
    ExpectNear(path.SteeringTarget({2.0f, 3.0f}, 0.5f), {2.0f, 2.0f});
    EXPECT_NEAR(path.RemainingDistance({2.0f, 3.0f}), 1.0f, 1e-5f);
}

TEST(NavPath, AnAgentThatOvershotACornerMovesOnToTheNextLeg) {
    NavPath path = Corner();
    // Pushed beyond the corner's x: the foot is at the end of the first leg.
    path.Advance({2.6f, 0.5f}, 0.2f);
    EXPECT_EQ(path.Leg(), 1u);
}

TEST(NavPath, ASinglePointPathSteersAtThatPoint) {
    NavPath path({{1.0f, 1.0f}});
    path.Advance({0.0f, 0.0f}, 0.2f);
    ExpectNear(path.SteeringTarget({0.0f, 0.0f}, 0.5f), {1.0f, 1.0f});
    EXPECT_NEAR(path.RemainingDistance({0.0f, 0.0f}), std::sqrt(2.0f), 1e-5f);
}
