#pragma once

namespace inkloop::platform {

class Scene;

// Runs one frame of a scene, in the fixed order every test relies on:
// input, fixed steps, start and frame hooks, time routines with animations and
// late hooks, pending destroys, render, end-of-frame routines.
class FrameLoop final {
public:
    static constexpr int MAX_FIXED_STEPS_PER_FRAME = 5;

    explicit FrameLoop(Scene& scene) : scene(scene) {}

    // unscaledDelta: seconds since the last frame; realNow: real time since start-up.
    void RunFrame(float unscaledDelta, double realNow);

private:
    void RunFixedSteps();

    Scene& scene;
    double fixedAccumulator = 0.0;
};

}  // namespace inkloop::platform
