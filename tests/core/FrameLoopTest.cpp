/*
 * Runs whole frames and compares the order of calls with an expected list. A behaviour, its
 * routines and an engine system all append a word to one shared journal, so hooks of different
 * owners can be compared in one sequence. A test points the journal at its own vector before any
 * hook can run, clears it between frames and sets it back to null at the end.
 */
#include "platform/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {

// The hooks write through this without a check, so it must be set before a Recorder is added or a
// frame is run.
std::vector<std::string>* journal = nullptr;

class Recorder final : public Behaviour {
public:
    void OnCreate() override { journal->push_back("create"); }
    void OnEnable() override { journal->push_back("enable"); }
    void OnStart() override { journal->push_back("start"); }
    void OnPhysicsStep() override { journal->push_back("physics"); }
    void OnFrame() override {
        journal->push_back("frame");
        // Starts the two routines in the first frame only; otherwise each frame would add another
        // pair and their words would pile up.
        if (!routineStarted) {
            routineStarted = true;
            StartRoutine(Timed());
            StartRoutine(EndOfFrame());
        }
    }
    void OnLateFrame() override { journal->push_back("late"); }
    void OnDisable() override { journal->push_back("disable"); }
    void OnDestroy() override { journal->push_back("destroy"); }

    Routine Timed() {
        co_await NextFrame();
        journal->push_back("routine");
    }
    Routine EndOfFrame() {
        co_await WaitEndOfFrame();
        journal->push_back("end-of-frame");
    }

private:
    bool routineStarted = false;
};

class SystemProbe final : public EngineSystem {
public:
    void OnInput() override { journal->push_back("input"); }
    void OnFixedStep(float) override { journal->push_back("step"); }
    void OnAdvance(float, float) override { journal->push_back("advance"); }
    void OnRender() override { journal->push_back("render"); }
};

}  // namespace

TEST(FrameLoop, RunsThePhasesInOrder) {
    std::vector<std::string> log;
    journal = &log;
    Scene scene;
    SystemProbe probe;
    scene.AddSystem(probe);
    FrameLoop loop(scene);
    auto object = scene.CreateObject("recorder");
    object->AddComponent<Recorder>();
    // Adding the component creates and enables it at once; start waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"create", "enable"}));

    log.clear();
    // A delta of 0.02 is exactly one fixed step, so physics and step appear once.
    loop.RunFrame(0.02f, 0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "start", "physics", "step", "frame", "advance", "late",
                                             "render", "end-of-frame"}));

    log.clear();
    scene.Destroy(*object);
    loop.RunFrame(0.02f, 0.04);
    // The destroyed object still gets its frame and late calls; it is taken out between late and
    // render. Timed, started in the frame before, resumes after the frame hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "physics", "step", "frame", "routine", "advance", "late",
                                             "disable", "destroy", "render"}));
    // The recorder's last hook has run by now, so nothing writes through the pointer after this.
    journal = nullptr;
}

TEST(FrameLoop, FixedStepsFollowScaledTimeAndAreCapped) {
    std::vector<std::string> log;
    journal = &log;
    Scene scene;
    SystemProbe probe;
    scene.AddSystem(probe);
    FrameLoop loop(scene);
    auto countSteps = [&] { return std::count(log.begin(), log.end(), std::string("step")); };

    loop.RunFrame(0.1f, 0.1);  // five steps of 0.02
    EXPECT_EQ(countSteps(), 5);
    log.clear();
    scene.GetTime().SetTimeScale(0.5f);
    loop.RunFrame(0.08f, 0.18);  // 0.04 of scaled time
    EXPECT_EQ(countSteps(), 2);
    log.clear();
    // At half scale this is 0.5 of scaled time, or 25 steps of 0.02, before the cap.
    loop.RunFrame(1.0f, 1.18);  // a stall: at most five steps
    EXPECT_EQ(countSteps(), FrameLoop::MAX_FIXED_STEPS_PER_FRAME);
    log.clear();
    scene.GetTime().SetTimeScale(0.0f);
    loop.RunFrame(0.02f, 1.2);
    // Zero here also shows that the steps cut off by the cap were dropped, not carried over.
    EXPECT_EQ(countSteps(), 0);
    journal = nullptr;
}
