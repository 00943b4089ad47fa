#pragma once

namespace inkloop::platform {

// A facility that takes part in the frame loop (physics, tweens, rendering,
// input). Registered on a scene, called in the order of the frame loop.
class EngineSystem {
public:
    EngineSystem() = default;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;
    virtual ~EngineSystem() = default;

    // 1. Input events become pointer notifications.
    virtual void OnInput() {}
    // 2. After the behaviours' OnPhysicsStep, once per fixed step of `step` seconds.
    virtual void OnFixedStep(float step) {}
    // 4. Advance animations by the frame's scaled and unscaled delta.
    virtual void OnAdvance(float deltaTime, float unscaledDeltaTime) {}
    // 6. Draw the frame.
    virtual void OnRender() {}
};

}  // namespace inkloop::platform
