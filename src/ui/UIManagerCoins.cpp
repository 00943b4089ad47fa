// Coins on the interface: the HUD counter, the win panel's amount and the
// flight of coins between them. The balance itself changes first (at the win,
// at an advert's reward); the counter catches up one coin per landing coin.
#include <charconv>
#include <random>

#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/Template.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "ui/UIManager.h"
#include "world/Helper.h"

namespace inkloop {

using platform::Vec3;

namespace {
// The whole number in a label, "+" signs left out; 0 when there is none.
int LabelNumber(const platform::Ref<platform::Text>& label) {
    if (!label) {
        return 0;
    }
    // The signs must go because from_chars does not accept a leading plus: "+45" is read as 45.
    std::string digits;
    for (char c : label->GetText()) {
        if (c != '+') {
            digits += c;
        }
    }
    int value = 0;
    // The error result is ignored on purpose of the zero above: text that does not start with a
    // number leaves value at 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

// Scaled seconds: between waves, after the last wave, a coin's flight.
constexpr double WAVE_GAP = 0.05;
// Longer than a coin's flight of 0.5, so the last wave has time to land before the next level is
// opened.
constexpr double FLIGHT_END_WAIT = 1.0;
constexpr float COIN_FLIGHT_SECONDS = 0.5f;
constexpr double COUNT_UP_END_WAIT = 0.5;
// World units: where a coin appears around the base, how far it fans out,
// how far its path's middle bends.
constexpr float SPAWN_SPREAD = 0.2f;
constexpr float FAN_SPREAD = 0.3f;
constexpr float BEND = 1.5f;
// The coins' scale on large screens (phones keep the template's own).
constexpr float LARGE_SCREEN_COIN_SCALE = 0.08565033f;
constexpr Vec3 ICON_PULSE_SCALE{1.1f, 1.1f, 1.1f};
constexpr float ICON_PULSE_SECONDS = 0.1f;
constexpr float LANDING_HAPTIC_LEVEL = 0.5f;
constexpr float LANDING_HAPTIC_SECONDS = 10.0f;

// A fixed seed keeps a headless run, screenshots included, repeatable.
std::mt19937& Random() {
    // Being static, the generator is seeded once and its sequence runs on through all later
    // flights.
    static std::mt19937 random{20240611u};
    return random;
}

float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(Random()); }

bool IsMobile() {
    return Helper::IsMobile(platform::Screen::Dpi(), platform::Screen::Width(), platform::Screen::Height());
}
}  // namespace

Vec3 UIManager::WorldPositionOf(const platform::Ref<platform::UiRect>& rect) const {
    auto camera = platform::Camera::Main(GetScene());
    if (!rect || !camera) {
        return {};
    }
    Vec3 world = camera->ScreenToWorld(rect->ScreenRect().Center());
    // Flattens the point onto the plane z = 0, whatever depth the camera conversion gives.
    world.z = 0.0f;
    return world;
}

void UIManager::AddCoin(int count) {
    GameGlobalStatic::AddCoin(count);
    // The label is written from the balance, not raised by count, so it also drops any difference
    // left between the two.
    SetLabel(myCoinText, std::to_string(GameGlobalStatic::coin));
}

void UIManager::DoCollectCoinAnim(int coinCount) { StartRoutine(Move2Target(coinCount)); }

platform::Routine UIManager::Move2Target(int cc) {
    // The number of coins depends only on the size class: 10 waves of 5 make 50 coins, 25 waves of
    // 6 make 150. An amount of 50 therefore counts down to exactly 0.
    const int outerCount = cc <= 50 ? 10 : 25;
    const int innerCount = cc <= 50 ? 5 : 6;
    const Vec3 targetPos = WorldPositionOf(coinMoveTarget);
    // Both counters must be set before the first wave, because each landing compares them to start
    // and stop the vibration.
    currentCollectCoinCount = cc;
    increaseCollectCoinCount = 0;
    const bool isMobile = IsMobile();
    for (int i = 0; i < outerCount; ++i) {
        SpawnCoinWave(innerCount, targetPos, isMobile, cc);
        co_await platform::WaitSeconds(WAVE_GAP);
    }
    co_await platform::WaitSeconds(FLIGHT_END_WAIT);
    NavToNextLevel();
}

// The count is taken by reference so that it carries on from wave to wave; it lives in the
// routine, which outlasts this call.
void UIManager::SpawnCoinWave(int innerCount, Vec3 targetPos, bool isMobile, int& cc) {
    auto coinTemplate = GameContext::Templates().Load(coinPrefab);
    auto* tweens = GetScene().GetSystem<platform::Tweens>();
    for (int j = 0; j < innerCount; ++j) {
        const Vec3 base = WorldPositionOf(winCoinBase);
        // The draws are made before the template is checked, so the random sequence advances
        // equally whether or not a coin can be created.
        const float a = Uniform(-SPAWN_SPREAD, SPAWN_SPREAD);
        const float b = Uniform(-SPAWN_SPREAD, SPAWN_SPREAD);
        const float c = Uniform(-FAN_SPREAD, FAN_SPREAD);
        const float d = Uniform(-FAN_SPREAD, FAN_SPREAD);
        const Vec3 target = WorldPositionOf(coinMoveTarget);
        const float e = Uniform(-BEND, BEND);
        const Vec3 p0{base.x + a, base.y + b, base.z};
        if (coinTemplate && tweens != nullptr) {
            std::string error;
            platform::Ref<platform::SceneObject> coin =
                coinTemplate->Instantiate(GetScene(), nullptr, p0, Vec3{}, error);
            if (coin) {
                if (!isMobile) {
                    coin->GetTransform().SetLocalScale(Vec3{1.0f, 1.0f, 1.0f} * LARGE_SCREEN_COIN_SCALE);
                }
                // The vertical fan grows with the coin's place in the wave: none for the first, up
                // to 4 * 0.3 = 1.2 units for the fifth.
                const Vec3 p1{p0.x + c, p0.y + static_cast<float>(j) * d, p0.z};
                // The midpoint between the fanned-out start and the target, moved up or down by
                // the bend. With heights -1 and 3 and a bend of 0.5 it lies at 1.5.
                const Vec3 p2{(p1.x + target.x) / 2.0f, e + (p1.y + target.y) / 2.0f, (p0.z + target.z) / 2.0f};
                platform::TweenOptions options;
                options.onComplete = [this, coin] { OnCoinMovingCompleted(coin); };
                tweens->MovePath(coin, {p0, p1, p2, targetPos}, COIN_FLIGHT_SECONDS, options);
            }
        }
        // Outside the creation check, so the win amount runs down even when no coin could be made.
        cc -= 1;
        SetLabel(winCoinText, "+" + std::to_string(cc));
    }
}

void UIManager::OnCoinMovingCompleted(const platform::Ref<platform::SceneObject>& coin) {
    // Adds one to the number on display, "128" becoming "129", and leaves the balance alone, since
    // that was raised before the flight.
    SetLabel(myCoinText, std::to_string(LabelNumber(myCoinText) + 1));
    if (myCoinIcon) {
        if (auto* tweens = GetScene().GetSystem<platform::Tweens>()) {
            platform::TweenOptions options;
            options.onComplete = [this] { OnClearScale(); };
            tweens->Scale(myCoinIcon->GetObject().SelfRef(), ICON_PULSE_SCALE, ICON_PULSE_SECONDS, options);
        }
    }
    // Must come before the vibration call, which recognises the first and the last landing by this
    // count.
    increaseCollectCoinCount += 1;
    AddCollectVibration();
    if (coin) {
        GetScene().Destroy(*coin);
    }
}

void UIManager::OnClearScale() {
    if (myCoinIcon) {
        myCoinIcon->GetObject().GetTransform().SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
    }
}

// Without continuous support every landing gives its own short tap. With it, one long vibration
// starts at the first coin and is stopped at the last: for 50 coins, at landings 1 and 50, with
// nothing done in between.
void UIManager::AddCollectVibration() {
    platform::Haptics* haptics = GameContext::Haptics();
    if (!GameGlobalStatic::vibrationOn || haptics == nullptr) {
        return;
    }
    if (!isSupportContinusHaptic) {
        haptics->PlayTransient(LANDING_HAPTIC_LEVEL, LANDING_HAPTIC_LEVEL, false, -1);
        return;
    }
    if (increaseCollectCoinCount == 1) {
        platform::ContinuousHapticDef def;
        def.intensity = LANDING_HAPTIC_LEVEL;
        def.sharpness = LANDING_HAPTIC_LEVEL;
        // Set well beyond the time the landings take, so that the stop at the last coin ends the
        // vibration and not its own duration.
        def.duration = LANDING_HAPTIC_SECONDS;
        def.fallback = platform::HapticPattern::LightImpact;
        def.rumbleGamepads = true;
        def.controllerId = -1;
        def.threaded = false;
        def.fullIntensity = true;
        haptics->PlayContinuous(def);
    } else if (increaseCollectCoinCount == currentCollectCoinCount) {
        haptics->StopContinuous();
    }
}

platform::Routine UIManager::IncreaseCoin(int cc) {
    // The label moves in whole fives, one five per frame: 30 takes 6 frames. A remainder below 5
    // would not be shown.
    const int count = cc / 5;
    int currCoin = LabelNumber(winCoinText);
    for (int i = 0; i < count; ++i) {
        for (int step = 0; step < 5; ++step) {
            currCoin += 1;
            SetLabel(winCoinText, "+" + std::to_string(currCoin));
        }
        co_await platform::WaitEndOfFrame();
    }
    co_await platform::WaitSeconds(COUNT_UP_END_WAIT);
    // Passes the label's full total, not just the added part: starting at "+20" with 30 more, the
    // flight carries 50 coins.
    DoCollectCoinAnim(currCoin);
}

}  // namespace inkloop
