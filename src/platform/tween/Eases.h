#pragma once

#include <optional>
#include <string_view>

namespace inkloop::platform {

// How a tween's progress (0..1 of its time) maps to progress along its change.
// Back and spring eases overshoot: their value leaves 0..1 before settling.
enum class Ease {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    Spring,
};

class Eases final {
public:
    // Exactly 0 at t <= 0 and exactly 1 at t >= 1, so a finished tween lands on its target.
    [[nodiscard]] static float Evaluate(Ease ease, float t);
    // The shake of a punch: 0 at both ends, a strong first swing outward that
    // dies away, so the punched value comes back to where it started.
    [[nodiscard]] static float Punch(float t);
    // The content names: "linear", "easeInOutBack", "spring", ...
    [[nodiscard]] static std::optional<Ease> FromName(std::string_view name);
};

}  // namespace inkloop::platform
