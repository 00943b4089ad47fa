/*
 * Works out the time scale on each read, from the scene's unscaled time and the stored ease, so
 * nothing has to update it frame by frame.
 */
#include "platform/timectl/LocalClock.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace inkloop::platform {

void LocalClock::DeclareFields(FieldSet<LocalClock>& fields) {
    fields.Add("localTimeScale", &LocalClock::localTimeScale);
    fields.Add("paused", &LocalClock::paused);
}

double LocalClock::Now() const { return GetScene().GetTime().UnscaledTimeSinceStart(); }

float LocalClock::LocalTimeScale() const {
    // For an ease from 1 to 0.5 between seconds 10 and 12, second 11 reads 0.75 even after a set
    // to 2. From second 12 on it reads 0.5, until a set made at 12 or later wins.
    if (easing) {
        const double now = Now();
        if (now < easeEnd) {
            const double t = std::clamp((now - easeStart) / (easeEnd - easeStart), 0.0, 1.0);
            return easeFrom + static_cast<float>(t) * (easeTo - easeFrom);
        }
        // The ease's last write came after any set made while it ran.
        if (lastSetAt < easeEnd) {
            return easeTo;
        }
    }
    return localTimeScale;
}

void LocalClock::SetLocalTimeScale(float scale) {
    localTimeScale = std::max(scale, 0.0f);
    lastSetAt = Now();
}

void LocalClock::EaseLocalTimeScale(float target, float unscaledSeconds) {
    target = std::max(target, 0.0f);
    // The negated test sends NaN down the immediate path too.
    if (!(unscaledSeconds > 0.0f)) {
        easing = false;
        SetLocalTimeScale(target);
        return;
    }
    // Read before the ease fields change, so an ease begun during another starts from the value
    // reached.
    easeFrom = LocalTimeScale();
    easeTo = target;
    easeStart = Now();
    easeEnd = easeStart + unscaledSeconds;
    easing = true;
}

bool LocalClock::IsEasing() const { return easing && Now() < easeEnd; }

float LocalClock::EffectiveScale() const { return paused ? 0.0f : LocalTimeScale(); }

}  // namespace inkloop::platform
