/*
 * Turns linear progress into eased progress, and names into eases. Evaluate pins both ends and
 * hands the range between them to a formula, with the longer ones in helpers that rely on that
 * range. Punch stands apart: it gives an offset that starts and ends at 0, not a progress value.
 * Nothing here keeps state.
 */
#include "platform/tween/Eases.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/core/Math.h"

namespace inkloop::platform {

namespace {
// The usual overshoot of the back eases: about 10 % past the target.
constexpr float BACK = 1.70158f;
// Each half of the in-out curve is drawn at half height, so the larger constant keeps its
// overshoot near 10 % as well.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Negative until t reaches about 0.63, so the value first backs away from the target.
float InBack(float t) { return t * t * ((BACK + 1.0f) * t - BACK); }
float OutBack(float t) {
    // InBack turned around, 1 - InBack(1 - t): at t = 0.5, u is -0.5 and the result about 1.09,
    // already past the target.
    const float u = t - 1.0f;
    return u * u * ((BACK + 1.0f) * u + BACK) + 1.0f;
}
float InOutBack(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT);
    }
    // Here u runs from -1 to 0; both halves give 0.5 at t = 0.5, so the curve has no jump.
    const float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f);
}

// A damped spring: races past the target, swings back twice and settles.
// The decay (1 - t)^2.2 makes the swings die out exactly at t = 1.
float Spring(float t) { return 1.0f - std::pow(1.0f - t, 2.2f) * std::cos(t * PI * (0.5f + 2.5f * t * t)); }

// FromName finds only what has a row here, so a new ease needs one, with the array size raised to
// match.
constexpr std::array<std::pair<std::string_view, Ease>, 14> NAMES{{
    {"linear", Ease::Linear},
    {"easeInQuad", Ease::EaseInQuad},
    {"easeOutQuad", Ease::EaseOutQuad},
    {"easeInOutQuad", Ease::EaseInOutQuad},
    {"easeInCubic", Ease::EaseInCubic},
    {"easeOutCubic", Ease::EaseOutCubic},
    {"easeInOutCubic", Ease::EaseInOutCubic},
    {"easeInSine", Ease::EaseInSine},
    {"easeOutSine", Ease::EaseOutSine},
    {"easeInOutSine", Ease::EaseInOutSine},
    {"easeInBack", Ease::EaseInBack},
    {"easeOutBack", Ease::EaseOutBack},
    {"easeInOutBack", Ease::EaseInOutBack},
    {"spring", Ease::Spring},
}};
}  // namespace

float Eases::Evaluate(Ease ease, float t) {
    // The exact ends hide rounding in the formulas and keep 1 - t positive, since Spring's
    // fractional power of a negative number would be NaN.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::EaseInQuad: return t * t;
        case Ease::EaseOutQuad: return t * (2.0f - t);
        case Ease::EaseInOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::EaseInCubic: return t * t * t;
        case Ease::EaseOutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::EaseInOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * std::pow(1.0f - t, 3.0f);
        case Ease::EaseInSine: return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::EaseOutSine: return std::sin(t * PI * 0.5f);
        case Ease::EaseInOutSine: return 0.5f * (1.0f - std::cos(t * PI));
        case Ease::EaseInBack: return InBack(t);
        case Ease::EaseOutBack: return OutBack(t);
        case Ease::EaseInOutBack: return InOutBack(t);
        case Ease::Spring: return Spring(t);
    }
    // Reached only by a value outside the cases above, which then runs linearly.
    return t;
}

float Eases::Punch(float t) {
    // The swings go both ways: t = 0.25 gives -0.75.
    if (t <= 0.0f || t >= 1.0f) {
        return 0.0f;
    }
    // Three swings whose height falls off linearly; the first peaks near t = 0.08.
    return std::sin(t * PI * 6.0f) * (1.0f - t);
}

// The match is exact, including case; an unknown name yields no value and leaves the fallback to
// the caller.
std::optional<Ease> Eases::FromName(std::string_view name) {
    for (const auto& [text, ease] : NAMES) {
        if (text == name) {
            return ease;
        }
    }
    return std::nullopt;
}

}  // namespace inkloop::platform
