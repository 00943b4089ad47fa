/*
 * Advances the scene's clocks once per frame and swaps the delta during fixed steps.
 */
#include "platform/core/Time.h"

namespace inkloop::platform {

void Time::BeginFrame(float unscaledDelta, double realNow) {
    unscaledDeltaTime = unscaledDelta;
    // Kept apart from deltaTime so that EndFixedStep can restore it: 0.016 at scale 0.5 gives
    // 0.008.
    frameDeltaTime = unscaledDelta * timeScale;
    deltaTime = frameDeltaTime;
    unscaledTime += unscaledDelta;
    scaledTime += frameDeltaTime;
    realTime = realNow;
    ++frameCount;
}

void Time::BeginFixedStep() {
    inFixedStep = true;
    deltaTime = fixedDeltaTime;
}

void Time::EndFixedStep() {
    inFixedStep = false;
    deltaTime = frameDeltaTime;
}

}  // namespace inkloop::platform
