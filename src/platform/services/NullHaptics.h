/*
 * Accepts haptic requests and does nothing with them, and reports no continuous support, so code
 * written against Haptics can run unchanged where there is no device.
 */
#pragma once

#include "platform/services/Haptics.h"

namespace inkloop::platform {

// A device with no haptics at all.
class NullHaptics final : public Haptics {
public:
    [[nodiscard]] bool SupportsContinuous() const override { return false; }
    void Play(HapticPattern pattern) override {}
    void PlayTransient(float intensity, float sharpness, bool rumbleGamepads, int controllerId) override {}
    void PlayContinuous(const ContinuousHapticDef& def) override {}
    void StopContinuous() override {}
};

}  // namespace inkloop::platform
