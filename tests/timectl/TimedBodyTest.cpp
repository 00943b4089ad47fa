/*
 * Checks that a TimedBody makes a physics body follow its LocalClock: frozen while paused, slowed
 * when the local scale drops, and carried on with its kept velocity afterwards. The scene drops
 * one dynamic ball from a height of 50. Tests change the clock, run frames so that the change
 * reaches the rigid body, then compare the real body with the local values that TimedBody reports.
 */
#include "platform/timectl/TimedBody.h"

#include <gtest/gtest.h>

#include "physics/PhysicsTestScene.h"
#include "platform/timectl/LocalClock.h"

using namespace inkloop::platform;
using namespace inkloop::platform::test;

namespace {

// A magnitude: falling velocities are expected as -G times the time.
constexpr float G = 9.81f;

struct TimedScene : PhysicsScene {
    Ref<SceneObject> ball;
    Ref<RigidBody> body;
    Ref<LocalClock> clock;
    Ref<TimedBody> timed;

    TimedScene() {
        ball = Circle("Ball", {0.0f, 50.0f}, 0.25f, BodyType::Dynamic);
        body = ball->GetComponent<RigidBody>();
        clock = ball->AddComponent<LocalClock>();
        timed = ball->AddComponent<TimedBody>();
    }
    float Y() const { return ball->GetTransform().Position().y; }
};

}  // namespace

TEST(TimedBody, PausedInMidFallKeepsItsVelocityAndResumesIt) {
    TimedScene s;
    s.Seconds(0.5);
    const Vec2 falling = s.body->Velocity();
    ASSERT_NEAR(falling.y, -G * 0.5f, 0.1f);

    s.clock->SetPaused(true);
    // One frame lets the pause reach the body before the height is sampled; the ball may still
    // move until then.
    s.Frames(1);
    const float y = s.Y();
    s.Seconds(1.0);
    EXPECT_FLOAT_EQ(s.Y(), y);
    EXPECT_EQ(s.body->Velocity(), Vec2());
    // The tolerance leaves room for one more physics step before the freeze, G * 0.02 = 0.196.
    EXPECT_NEAR(s.timed->VelocityLocal().y, falling.y, 0.2f);
    EXPECT_EQ(s.timed->BodyType(), BodyType::Dynamic);
    EXPECT_EQ(s.body->Type(), BodyType::Kinematic);  // nothing pushes a frozen body

    const Vec2 kept = s.timed->VelocityLocal();
    s.clock->SetPaused(false);
    s.Frames(2);
    EXPECT_EQ(s.body->Type(), BodyType::Dynamic);
    // On from where it stopped: two frames hold at most two steps of gravity.
    EXPECT_LE(s.body->Velocity().y, kept.y + 1e-3f);
    EXPECT_GE(s.body->Velocity().y, kept.y - 2.0f * G * 0.02f - 1e-3f);
    EXPECT_LT(s.Y(), y);
}

TEST(TimedBody, HalfScaleFallsAtAQuarterOfTheAcceleration) {
    TimedScene s;
    s.clock->SetLocalTimeScale(0.5f);
    s.Frames(2);
    const float v0 = s.body->Velocity().y;
    s.Seconds(1.0);
    const float v1 = s.body->Velocity().y;
    // The scale counts twice: velocity is halved, and it also builds up over half the time, so
    // gravity acts at 0.5 * 0.5 = 0.25, about 2.45 per second squared.
    EXPECT_NEAR((v1 - v0) / 1.0f, -G / 4.0f, 0.1f);
    // The local velocity is the body's velocity with the scale divided out, here twice the real
    // one.
    EXPECT_NEAR(s.timed->VelocityLocal().y, v1 / 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(s.body->GravityScale(), 0.25f);

    // Back to full speed: the velocity doubles at once, gravity comes back.
    s.clock->SetLocalTimeScale(1.0f);
    s.Frames(2);
    // Centred on one gravity step after the doubling, with a tolerance of one step, so zero to two
    // steps within the two frames all pass.
    EXPECT_NEAR(s.body->Velocity().y, 2.0f * v1 - G * 0.02f, G * 0.02f + 0.01f);
    EXPECT_FLOAT_EQ(s.body->GravityScale(), 1.0f);
}

TEST(TimedBody, BodyTypeSetWhileFrozenHoldsOnResume) {
    TimedScene s;
    s.clock->SetPaused(true);
    s.Frames(2);
    const float y = s.Y();

    // Set through the TimedBody, since the rigid body itself is kinematic while frozen. The
    // requested type is kept and applied on resume.
    s.timed->SetBodyType(BodyType::Kinematic);
    EXPECT_EQ(s.timed->BodyType(), BodyType::Kinematic);
    s.clock->SetPaused(false);
    s.Seconds(0.5);
    EXPECT_FLOAT_EQ(s.Y(), y);  // resumed as the kinematic body it was made

    // The level releases a hanging line: dynamic while paused, falling once resumed.
    s.clock->SetPaused(true);
    s.Frames(2);
    s.timed->SetBodyType(BodyType::Dynamic);
    EXPECT_EQ(s.timed->BodyType(), BodyType::Dynamic);
    s.Seconds(0.5);
    EXPECT_FLOAT_EQ(s.Y(), y);
    s.clock->SetPaused(false);
    s.Seconds(0.5);
    // Half a second of free fall covers about 1.2, well beyond the 0.5 asked for.
    EXPECT_LT(s.Y(), y - 0.5f);
    EXPECT_NEAR(s.timed->Mass(), s.body->Mass(), 1e-6f);
}

// The pause is set before the first frame, so not even one step of gravity may reach the ball.
TEST(TimedBody, StartsPausedWithoutMoving) {
    TimedScene s;
    s.clock->SetPaused(true);
    s.Seconds(1.0);
    EXPECT_FLOAT_EQ(s.Y(), 50.0f);
    EXPECT_EQ(s.timed->VelocityLocal(), Vec2());
}
