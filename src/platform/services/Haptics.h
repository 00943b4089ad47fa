#pragma once

namespace inkloop::platform {

// The device's ready-made one-shot patterns.
enum class HapticPattern { Success, LightImpact };

// A continuous haptic: runs until stopped or for its duration, whichever comes
// first. Devices without continuous haptics play the fallback pattern once.
struct ContinuousHapticDef {
    float intensity = 0.5f;  // 0..1
    float sharpness = 0.5f;  // 0..1
    float duration = 1.0f;   // seconds
    HapticPattern fallback = HapticPattern::LightImpact;
    bool rumbleGamepads = true;
    int controllerId = -1;  // -1: every controller
    bool threaded = false;
    bool fullIntensity = true;
};

// Haptic feedback. The caller applies the player's vibration setting.
class Haptics {
public:
    virtual ~Haptics() = default;

    // The support probe: can this device play continuous haptics?
    [[nodiscard]] virtual bool SupportsContinuous() const = 0;
    virtual void Play(HapticPattern pattern) = 0;
    // One short tap; intensity and sharpness 0..1.
    virtual void PlayTransient(float intensity, float sharpness, bool rumbleGamepads = false,
                               int controllerId = -1) = 0;
    virtual void PlayContinuous(const ContinuousHapticDef& def) = 0;
    virtual void StopContinuous() = 0;
};

}  // namespace inkloop::platform
