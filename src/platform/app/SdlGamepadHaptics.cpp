/*
 * Keeps a map of open game controllers and turns haptic requests into rumble on their two motors.
 * Controllers enter at construction or through plug events and leave on removal or destruction;
 * the play methods all end in Rumble, which does nothing when the map is empty.
 */
#include "platform/app/SdlGamepadHaptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace inkloop::platform {

namespace {
Uint16 Motor(float level) { return static_cast<Uint16>(std::clamp(level, 0.0f, 1.0f) * 0xFFFF); }
}  // namespace

SdlGamepadHaptics::SdlGamepadHaptics() {
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started) {
        Log::Info(std::string("haptics: no game controllers (") + SDL_GetError() + ")");
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        Open(i);
    }
}

// Controllers are closed while their subsystem is still up, and the subsystem is stopped just if
// it was started here.
SdlGamepadHaptics::~SdlGamepadHaptics() {
    for (auto& [id, controller] : controllers) {
        SDL_GameControllerClose(controller);
    }
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlGamepadHaptics::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
        // A device index shifts as pads come and go, so the map uses the instance id, which stays
        // with a pad while it is connected.
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers.count(id) == 0) {
            controllers[id] = controller;
        } else {
            SDL_GameControllerClose(controller);  // already open: SDL counts opens
        }
    }
}

void SdlGamepadHaptics::HandleSdlEvent(const SDL_Event& event) {
    if (!started) {
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // Here which is an instance id, the map's key; in the added event above it is a device
        // index.
        auto it = controllers.find(event.cdevice.which);
        if (it != controllers.end()) {
            SDL_GameControllerClose(it->second);
            controllers.erase(it);
        }
    }
}

bool SdlGamepadHaptics::SupportsContinuous() const {
    return std::any_of(controllers.begin(), controllers.end(),
                       [](const auto& entry) { return SDL_GameControllerHasRumble(entry.second) == SDL_TRUE; });
}

// A negative controllerId reaches all open pads; an id that is not open reaches none. Time is cut
// to whole milliseconds, 0.15 s giving 150, and a negative time counts as 0.
void SdlGamepadHaptics::Rumble(float low, float high, float seconds, int controllerId) {
    const auto ms = static_cast<Uint32>(std::max(0.0f, seconds) * 1000.0f);
    for (auto& [id, controller] : controllers) {
        if (controllerId < 0 || controllerId == id) {
            SDL_GameControllerRumble(controller, Motor(low), Motor(high), ms);
        }
    }
}

void SdlGamepadHaptics::Play(HapticPattern pattern) {
    // A pad has no ready-made patterns: short pulses that feel alike.
    if (pattern == HapticPattern::Success) {
        Rumble(0.4f, 0.8f, 0.15f, -1);
    } else {
        Rumble(0.15f, 0.3f, 0.04f, -1);
    }
}

void SdlGamepadHaptics::PlayTransient(float intensity, float sharpness, bool rumbleGamepads, int controllerId) {
    if (rumbleGamepads) {
        // Sharpness splits the intensity between the motors: 0.8 at sharpness 0.25 gives 0.6 low
        // and 0.2 high.
        Rumble(intensity * (1.0f - sharpness), intensity * sharpness, 0.03f, controllerId);
    }
}

void SdlGamepadHaptics::PlayContinuous(const ContinuousHapticDef& def) {
    if (!def.rumbleGamepads) {
        return;
    }
    // One pad with rumble is enough to go on. The fallback pulse goes to all pads, whatever
    // def.controllerId says.
    if (!SupportsContinuous()) {
        Play(def.fallback);
        return;
    }
    Rumble(def.intensity * (1.0f - def.sharpness), def.intensity * def.sharpness, def.duration, def.controllerId);
}

// A new SDL rumble replaces the one under way, so zero strength stops the motors at once, short
// pulses included.
void SdlGamepadHaptics::StopContinuous() { Rumble(0.0f, 0.0f, 0.0f, -1); }

}  // namespace inkloop::platform
