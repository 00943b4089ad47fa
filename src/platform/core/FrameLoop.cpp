/*
 * Drives one scene through a frame, starting with the clock because the later phases read its
 * deltas. Unspent scaled time is carried in fixedAccumulator from frame to frame, so the fixed
 * steps keep their size whatever the frame rate. Pending destroys are processed after the late
 * hooks and before drawing, so the systems render a scene from which they are already gone.
 */
#include "platform/core/FrameLoop.h"

#include "platform/core/Scene.h"

namespace inkloop::platform {

void FrameLoop::RunFrame(float unscaledDelta, double realNow) {
    Time& time = scene.GetTime();
    time.BeginFrame(unscaledDelta, realNow);

    for (EngineSystem* system : scene.Systems()) {
        system->OnInput();
    }
    RunFixedSteps();
    scene.RunStartAndFrameHooks();

    scene.Routines().ResumeTimed(time);
    for (EngineSystem* system : scene.Systems()) {
        system->OnAdvance(time.DeltaTime(), time.UnscaledDeltaTime());
    }
    scene.RunLateFrameHooks();

    scene.ProcessDestroys();
    for (EngineSystem* system : scene.Systems()) {
        system->OnRender();
    }
    scene.Routines().ResumeEndOfFrame(time);
}

void FrameLoop::RunFixedSteps() {
    Time& time = scene.GetTime();
    const double step = time.FixedDeltaTime();
    // With a step of 0.02 s and a first delta of 0.05 s, two steps run and 0.01 s is left for the
    // next frame.
    fixedAccumulator += time.DeltaTime();
    int steps = 0;
    // The small slack keeps a 60 Hz frame from losing a step to rounding.
    while (fixedAccumulator + 1e-7 >= step && steps < MAX_FIXED_STEPS_PER_FRAME) {
        time.BeginFixedStep();
        scene.RunPhysicsStepHooks();
        for (EngineSystem* system : scene.Systems()) {
            system->OnFixedStep(static_cast<float>(step));
        }
        time.EndFixedStep();
        fixedAccumulator -= step;
        ++steps;
    }
    if (steps == MAX_FIXED_STEPS_PER_FRAME && fixedAccumulator > step) {
        // A long frame (a stall) drops the time it cannot catch up.
        fixedAccumulator = 0.0;
    }
}

}  // namespace inkloop::platform
