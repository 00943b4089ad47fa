#pragma once

#include <vector>

#include "platform/services/Haptics.h"

namespace inkloop::platform {

// Records every haptic request, in order, for tests; the support probe answers
// what the test set.
class RecordingHaptics final : public Haptics {
public:
    enum class CallKind { Pattern, Transient, ContinuousStart, ContinuousStop };
    struct Call {
        CallKind kind = CallKind::Pattern;
        HapticPattern pattern = HapticPattern::Success;  // Pattern
        float intensity = 0.0f;                          // Transient, ContinuousStart
        float sharpness = 0.0f;
        bool rumbleGamepads = false;
        int controllerId = -1;
        ContinuousHapticDef continuous;  // ContinuousStart
    };

    explicit RecordingHaptics(bool supportsContinuous = true) : continuousSupported(supportsContinuous) {}

    [[nodiscard]] bool SupportsContinuous() const override { return continuousSupported; }
    void Play(HapticPattern pattern) override;
    void PlayTransient(float intensity, float sharpness, bool rumbleGamepads, int controllerId) override;
    void PlayContinuous(const ContinuousHapticDef& def) override;
    void StopContinuous() override;

    // Between a start and a stop of continuous haptics.
    [[nodiscard]] bool ContinuousRunning() const { return continuousRunning; }
    [[nodiscard]] int Count(CallKind kind) const;

    std::vector<Call> calls;
    bool continuousSupported;

private:
    bool continuousRunning = false;
};

}  // namespace inkloop::platform
