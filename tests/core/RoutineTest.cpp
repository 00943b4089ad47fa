/*
 * Drives routines through a real frame loop and reads from counters and time stamps when they ran.
 * Starting a routine runs its body up to the first wait; each frame then resumes those whose wait
 * is over. Routines belong to the behaviour that started them and end with it, whether it is
 * disabled, deactivated or destroyed. The fixture keeps its own running clock, because the loop
 * takes both a delta and the current time.
 */
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {

class Waiter final : public Behaviour {
public:
    int steps = 0;
    double scaledDoneAt = -1;
    double realDoneAt = -1;

    Routine CountTo(int n) {
        for (int i = 0; i < n; ++i) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine Scaled(double seconds) {
        co_await WaitSeconds(seconds);
        // Both waits stamp real time, so the scaled and the real one can be compared on one clock.
        scaledDoneAt = GetScene().GetTime().RealTimeSinceStartup();
    }
    Routine Real(double seconds) {
        co_await WaitRealSeconds(seconds);
        realDoneAt = GetScene().GetTime().RealTimeSinceStartup();
    }
    Routine StopsItself() {
        ++steps;
        co_await NextFrame();
        ++steps;
        StopAllRoutines();
        co_await NextFrame();
        ++steps;  // never reached
    }
};

struct RoutineFixture : ::testing::Test {
    Scene scene;
    FrameLoop loop{scene};
    double now = 0;
    // Members are built in the order declared, so the scene must stay above the loop and this
    // line.
    Ref<Waiter> waiter = scene.CreateObject("waiter")->AddComponent<Waiter>();

    void Frames(int count, float delta = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            now += delta;
            loop.RunFrame(delta, now);
        }
    }
};

}  // namespace

TEST_F(RoutineFixture, StartingRunsToTheFirstWait) {
    waiter->StartRoutine(waiter->CountTo(3));
    // The first step is counted inside StartRoutine, before a frame has run.
    EXPECT_EQ(waiter->steps, 1);
    Frames(1);
    EXPECT_EQ(waiter->steps, 2);
    Frames(5);
    EXPECT_EQ(waiter->steps, 3);
    EXPECT_EQ(scene.Routines().Count(waiter.Get()), 0);
}

TEST_F(RoutineFixture, ScaledAndRealWaitsUnderHalfTimeScale) {
    scene.GetTime().SetTimeScale(0.5f);
    waiter->StartRoutine(waiter->Scaled(1.0));
    waiter->StartRoutine(waiter->Real(1.0));
    // A real second is 60 frames, so the wait is still open after 59. A scaled second at half
    // speed takes two real ones, so that wait ends at frame 120.
    Frames(59);
    EXPECT_LT(waiter->realDoneAt, 0);
    Frames(1);
    EXPECT_NEAR(waiter->realDoneAt, 1.0, 1e-6);
    EXPECT_LT(waiter->scaledDoneAt, 0);
    Frames(59);
    EXPECT_LT(waiter->scaledDoneAt, 0);
    Frames(1);
    EXPECT_NEAR(waiter->scaledDoneAt, 2.0, 1e-6);
}

TEST_F(RoutineFixture, DisablingOrDeactivatingStopsRoutines) {
    waiter->StartRoutine(waiter->CountTo(100));
    waiter->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(waiter->steps, 1);
    waiter->SetEnabled(true);
    // Enabling again does not revive the stopped routine; this new one adds the second step by
    // starting, and deactivation stops it before a frame can add a third.
    waiter->StartRoutine(waiter->CountTo(100));
    waiter->GetObject().SetActive(false);
    Frames(3);
    EXPECT_EQ(waiter->steps, 2);
    EXPECT_EQ(scene.Routines().Count(waiter.Get()), 0);
}

TEST_F(RoutineFixture, StopOneAndStopFromInside) {
    RoutineId first = waiter->StartRoutine(waiter->CountTo(100));
    waiter->StartRoutine(waiter->CountTo(100));
    waiter->StopRoutine(first);
    EXPECT_FALSE(waiter->IsRoutineRunning(first));
    Frames(2);
    EXPECT_EQ(waiter->steps, 4);  // 2 at start, then the survivor twice
    waiter->StopAllRoutines();

    waiter->steps = 0;
    waiter->StartRoutine(waiter->StopsItself());
    Frames(3);
    // One step at the start and one in the first frame; after stopping itself the routine runs on
    // to its next wait and is not resumed.
    EXPECT_EQ(waiter->steps, 2);
}

TEST_F(RoutineFixture, DestroyingTheObjectEndsItsRoutines) {
    waiter->StartRoutine(waiter->CountTo(100));
    scene.Destroy(waiter->GetObject());
    Frames(3);
    // The destroy takes effect at the end of the first frame, after its routines ran.
    EXPECT_EQ(waiter->steps, 2);
    EXPECT_EQ(scene.Routines().Count(waiter.Get()), 0);
}
