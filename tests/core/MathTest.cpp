/*
 * Checks the vector and rotation maths at the edges: zero length, Euler angles there and back, and
 * blends past either end.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Quaternion.h"

using namespace inkloop::platform;

TEST(Vec2, NormalizedOfZeroIsZero) {
    EXPECT_EQ(Vec2{}.Normalized(), Vec2{});
    EXPECT_FLOAT_EQ(Vec2(3, 4).Normalized().x, 0.6f);
}

TEST(Quaternion, EulerAnglesComeBackAsTheyWentIn) {
    // The x angles stay well inside 90 degrees, where Euler angles stop being unique and could
    // come back as another triple for the same rotation.
    for (const Vec3 euler : {Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, -90, 0}, Vec3{20, 45, -60}, Vec3{-10, 170, 5}}) {
        const Vec3 back = Quaternion::FromEuler(euler).ToEuler();
        EXPECT_NEAR(back.x, euler.x, 1e-3f);
        EXPECT_NEAR(back.y, euler.y, 1e-3f);
        EXPECT_NEAR(back.z, euler.z, 1e-3f);
    }
}

TEST(Quaternion, SlerpTurnsTheShortWayAndStopsAtItsEnds) {
    const Quaternion from = Quaternion::FromEuler({40, 90, 0});
    const Quaternion to = Quaternion::FromEuler({0, 90, 0});
    EXPECT_NEAR(Quaternion::Slerp(from, to, 0.5f).ToEuler().x, 20.0f, 1e-3f);
    // Factors outside 0 to 1 are held at the ends: 2 gives the target, -1 the start.
    EXPECT_NEAR(Quaternion::Slerp(from, to, 2.0f).ToEuler().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Slerp(from, to, -1.0f).ToEuler().x, 40.0f, 1e-3f);
    // 170 and -170 degrees about z are 20 apart through 180, not 340 through 0.
    const Vec3 mid = Quaternion::Slerp(Quaternion::FromEuler({0, 0, 170}), Quaternion::FromEuler({0, 0, -170}), 0.5f).ToEuler();
    // 180 and -180 are the same turn, so the sign is dropped.
    EXPECT_NEAR(std::fabs(mid.z), 180.0f, 1e-2f);
}
