#pragma once

namespace inkloop::platform {

// The clock of one scene. Scaled time follows the global time scale; unscaled
// and real time do not. In a headless run the clock is virtual: each frame
// advances real time by exactly one frame period, so a run repeats to the bit.
class Time final {
public:
    static constexpr float DEFAULT_FIXED_STEP = 0.02f;

    [[nodiscard]] float DeltaTime() const { return deltaTime; }
    [[nodiscard]] float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    [[nodiscard]] double TimeSinceStart() const { return scaledTime; }
    [[nodiscard]] double UnscaledTimeSinceStart() const { return unscaledTime; }
    [[nodiscard]] double RealTimeSinceStartup() const { return realTime; }
    [[nodiscard]] float TimeScale() const { return timeScale; }
    [[nodiscard]] float FixedDeltaTime() const { return fixedDeltaTime; }
    [[nodiscard]] long FrameCount() const { return frameCount; }
    // True while fixed steps run; DeltaTime() is then the fixed step.
    [[nodiscard]] bool InFixedStep() const { return inFixedStep; }

    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }
    void SetFixedDeltaTime(float step) { fixedDeltaTime = step; }

    // Called by the frame loop only.
    void BeginFrame(float unscaledDelta, double realNow);
    void BeginFixedStep();
    void EndFixedStep();

private:
    float deltaTime = 0.0f;
    float frameDeltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double scaledTime = 0.0;
    double unscaledTime = 0.0;
    double realTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = DEFAULT_FIXED_STEP;
    long frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace inkloop::platform
