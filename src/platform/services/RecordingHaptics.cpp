/*
 * Turns each haptic request into a Call at the end of one list, filling in the fields its kind
 * uses and leaving the rest at their defaults. Beside the list, a flag follows whether a
 * continuous haptic is running.
 */
#include "platform/services/RecordingHaptics.h"

#include <algorithm>

namespace inkloop::platform {

void RecordingHaptics::Play(HapticPattern pattern) {
    Call call;
    call.kind = CallKind::Pattern;
    call.pattern = pattern;
    calls.push_back(call);
}

void RecordingHaptics::PlayTransient(float intensity, float sharpness, bool rumbleGamepads, int controllerId) {
    Call call;
    call.kind = CallKind::Transient;
    call.intensity = intensity;
    call.sharpness = sharpness;
    call.rumbleGamepads = rumbleGamepads;
    call.controllerId = controllerId;
    calls.push_back(call);
}

void RecordingHaptics::PlayContinuous(const ContinuousHapticDef& def) {
    Call call;
    call.kind = CallKind::ContinuousStart;
    call.intensity = def.intensity;
    call.sharpness = def.sharpness;
    call.rumbleGamepads = def.rumbleGamepads;
    call.controllerId = def.controllerId;
    call.continuous = def;
    calls.push_back(call);
    // Without support the start is recorded but does not count as running. The duration is not
    // timed, so the flag holds until a stop.
    continuousRunning = continuousSupported;
}

void RecordingHaptics::StopContinuous() {
    Call call;
    call.kind = CallKind::ContinuousStop;
    // A stop is recorded even when nothing was running.
    calls.push_back(call);
    continuousRunning = false;
}

int RecordingHaptics::Count(CallKind kind) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
}

}  // namespace inkloop::platform
