// Coins on the interface: the HUD counter and the win panel's amount. The
// balance itself changes first (at the win, at an advert's reward); the
// counter catches up when the coins arrive.
//
// Still to come: the coin flight itself (coins spawned at winCoinBase that fly
// to coinMoveTarget, one counter step, pulse and haptic per landing coin).
// Until then the counter takes the whole amount at once and the flight's
// closing second passes before the next level.
#include <charconv>

#include "game/GameGlobalStatic.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace inkloop {

namespace {
// The whole number in a label, "+" signs left out; 0 when there is none.
int LabelNumber(const platform::Ref<platform::Text>& label) {
    if (!label) {
        return 0;
    }
    std::string digits;
    for (char c : label->GetText()) {
        if (c != '+') {
            digits += c;
        }
    }
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

// Scaled seconds the flight waits after its last coin left.
constexpr double FLIGHT_END_WAIT = 1.0;
constexpr double COUNT_UP_END_WAIT = 0.5;
}  // namespace

void UIManager::AddCoin(int count) {
    GameGlobalStatic::AddCoin(count);
    SetLabel(myCoinText, std::to_string(GameGlobalStatic::coin));
}

void UIManager::DoCollectCoinAnim(int coinCount) { StartRoutine(Move2Target(coinCount)); }

platform::Routine UIManager::Move2Target(int cc) {
    currentCollectCoinCount = cc;
    increaseCollectCoinCount = cc;
    SetLabel(myCoinText, std::to_string(LabelNumber(myCoinText) + cc));
    SetLabel(winCoinText, "+0");
    co_await platform::WaitSeconds(FLIGHT_END_WAIT);
    NavToNextLevel();
}

platform::Routine UIManager::IncreaseCoin(int cc) {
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
    DoCollectCoinAnim(currCoin);
}

}  // namespace inkloop
