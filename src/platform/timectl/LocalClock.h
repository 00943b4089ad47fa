#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"

namespace inkloop::platform {

// An object's own time scale on top of the game's: 1 runs with the game, 0.5
// at half speed. It is set at once or eased linearly over unscaled seconds.
// An ease keeps the scale until its end time, as if it wrote its value every
// frame: a scale set at once while an ease runs is overwritten by the ease,
// which ends on its target. Pausing stops the object's time without losing
// the scale. A TimedBody on the same object applies it to a rigid body.
class LocalClock final : public Component {
public:
    static void DeclareFields(FieldSet<LocalClock>& fields);

    [[nodiscard]] float LocalTimeScale() const;
    void SetLocalTimeScale(float scale);
    // From the current scale to target over unscaledSeconds (at once for 0 or less).
    void EaseLocalTimeScale(float target, float unscaledSeconds);
    [[nodiscard]] bool IsEasing() const;

    [[nodiscard]] bool IsPaused() const { return paused; }
    void SetPaused(bool value) { paused = value; }
    // The scale the object's time runs at: 0 while paused.
    [[nodiscard]] float EffectiveScale() const;

private:
    // Unscaled seconds of the scene's clock, 0 before the object is in a scene loop.
    [[nodiscard]] double Now() const;

    float localTimeScale = 1.0f;
    bool paused = false;
    bool easing = false;
    float easeFrom = 1.0f;
    float easeTo = 1.0f;
    double easeStart = 0.0;
    double easeEnd = 0.0;
    double lastSetAt = -1.0;
};

}  // namespace inkloop::platform
