#pragma once

#include <map>

#include "platform/services/Haptics.h"

struct _SDL_GameController;
union SDL_Event;

namespace inkloop::platform {

// Desktop haptics: rumble on the game controllers that have it, nothing
// without one. Needs SDL's game-controller subsystem, which it starts and
// stops itself; controllers plugged in later arrive through HandleSdlEvent.
class SdlGamepadHaptics final : public Haptics {
public:
    SdlGamepadHaptics();
    ~SdlGamepadHaptics() override;
    SdlGamepadHaptics(const SdlGamepadHaptics&) = delete;
    SdlGamepadHaptics& operator=(const SdlGamepadHaptics&) = delete;

    void HandleSdlEvent(const SDL_Event& event);
    [[nodiscard]] int ControllerCount() const { return static_cast<int>(controllers.size()); }

    [[nodiscard]] bool SupportsContinuous() const override;
    void Play(HapticPattern pattern) override;
    void PlayTransient(float intensity, float sharpness, bool rumbleGamepads, int controllerId) override;
    void PlayContinuous(const ContinuousHapticDef& def) override;
    void StopContinuous() override;

private:
    void Open(int deviceIndex);
    // Low (heavy) and high (sharp) motors, 0..1 each; controllerId -1 for all.
    void Rumble(float low, float high, float seconds, int controllerId);

    std::map<int, _SDL_GameController*> controllers;  // by joystick instance id
    bool started = false;
};

}  // namespace inkloop::platform
