// The advert flow on the interface: the service's start, the rewarded
// buttons kept in step with its readiness, the tip and extra-coin adverts and
// what each advert's end does. The store's coin video, offered on the store
// screen and in the not-enough-coins pop-up, shares one daily limit.
#include "drawing/DotLineFactory.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "ui/NimboAnalytics.h"
#include "ui/UIManager.h"

namespace inkloop {

using platform::AdShowResult;
using platform::Button;
using platform::Ref;

namespace {
// Goes to the button's canvas group whenever its interactable flag is cleared, so that a dead
// button also looks dead.
constexpr float DISABLED_OPACITY = 0.6f;
constexpr double WATCH_SECONDS = 2.0;

// Everything under the nearest canvas group fades with the button, not just the button itself. A
// button with no group keeps its look. The reference is followed unchecked, so callers test it
// first.
void SetNearestGroupAlpha(const Ref<Button>& btn, float alpha) {
    if (auto group = platform::CanvasGroup::Nearest(btn->GetObject())) {
        group->alpha = alpha;
    }
}

// With no advert service every placement counts as not ready, so the callers need no null check of
// their own.
bool IsReady(const std::string& placementId) {
    platform::AdService* ads = GameContext::Ads();
    return ads != nullptr && ads->IsReady(placementId);
}

// Searches depth first: each child is compared before its own descendants, and the root itself is
// never a match. The pointer returned is borrowed from the scene tree.
platform::SceneObject* FindBelow(platform::SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->Name() == name) {
            return child.get();
        }
        if (platform::SceneObject* deeper = FindBelow(*child, name)) {
            return deeper;
        }
    }
    return nullptr;
}
}  // namespace

// Only the tip button's look is set here; its interactable flag is left to the readiness checks
// and the listener events.
void UIManager::InitAdBtns() {
    if (levelTipBtn) {
        SetNearestGroupAlpha(levelTipBtn, DISABLED_OPACITY);
    }
    UpdateStoreAdBtns();
}

void UIManager::InitAdListeners() {
    if (platform::AdService* ads = GameContext::Ads()) {
        // The listener goes in before the service starts, so that an event raised during
        // initialisation already has a receiver. The game id and test mode must have been read
        // from the settings by this point.
        ads->SetListener(this);
        ads->Initialise(gameId, testMode);
    }
}

// Shows what is left of the day's limit on both store buttons. Below the limit only the number
// changes: making a button pressable is left to the Enable methods, which also need a ready
// advert.
void UIManager::UpdateStoreAdBtns() {
    const bool limitReached = GameGlobalStatic::IsRearchStoreRewardAdLimit();
    for (const Ref<Button>& btn : {storeLimitRewardedBtn, storePopLimitRewardedBtn}) {
        if (!btn) {
            continue;
        }
        // The badge is looked up by name at any depth, and a button without one is still disabled
        // at the limit.
        platform::SceneObject* badge = FindBelow(btn->GetObject(), "UIBAdsCount");
        if (limitReached) {
            if (badge != nullptr) {
                badge->SetActive(false);
            }
            DisableBtn(btn);
        } else if (platform::SceneObject* count = badge ? badge->Child(Constants::COUNT) : nullptr) {
            if (auto label = count->GetComponent<platform::Text>()) {
                label->SetText(std::to_string(GameGlobalStatic::TheDayStoreUnLookedAdCount()));
            }
        }
    }
}

// Accepts an empty reference, which lets callers pass scene buttons that may not be set.
void UIManager::DisableBtn(const Ref<Button>& btn) {
    if (btn) {
        btn->interactable = false;
        SetNearestGroupAlpha(btn, DISABLED_OPACITY);
    }
}

void UIManager::EnableLevelTipBtn() {
    // A level already tipped keeps its button disabled even with an advert ready, so readiness
    // alone never offers a second tip.
    if (GameGlobalStatic::IsCurrLevelTiped()) {
        DisableBtn(levelTipBtn);
    } else if (levelTipBtn) {
        levelTipBtn->interactable = true;
        SetNearestGroupAlpha(levelTipBtn, 1.0f);
    }
}

void UIManager::EnableWinExtraBtn() {
    if (!winExtraCoinBtn) {
        return;
    }
    winExtraCoinBtn->interactable = true;
    // The button becomes pressable either way, but opacity is written only while the panel is
    // visible. Otherwise an advert becoming ready would turn the hidden panel's group opaque.
    if (winExtraCoinUIE && winExtraCoinUIE->IsVisible()) {
        if (auto group = winExtraCoinUIE->GetObject().GetComponent<platform::CanvasGroup>()) {
            group->alpha = 1.0f;
        }
    }
}

void UIManager::EnableStoreLimitRewardedBtn() {
    // The daily limit is tested again here because readiness events and the periodic check both
    // arrive without knowing of it.
    if (!GameGlobalStatic::IsRearchStoreRewardAdLimit() && storeLimitRewardedBtn) {
        storeLimitRewardedBtn->interactable = true;
        SetNearestGroupAlpha(storeLimitRewardedBtn, 1.0f);
    }
}

void UIManager::EnableStorePopLimitRewardedBtn() {
    if (!GameGlobalStatic::IsRearchStoreRewardAdLimit() && storePopLimitRewardedBtn) {
        storePopLimitRewardedBtn->interactable = true;
        SetNearestGroupAlpha(storePopLimitRewardedBtn, 1.0f);
    }
}

// The tap only starts the advert and restarts the level; the tip itself is given in
// LevelTipAdCallback, once the advert has finished.
void UIManager::TapLevelTipBtn() {
    GameManager* manager = GameManager::Instance();
    if (GameGlobalStatic::IsTipReady() && manager != nullptr) {
        StartRoutine(GameGlobalStatic::ShowAd(GameGlobalStatic::tipPlacementId));
        manager->RestartGame(false);
        manager->StatLevelEventCustom("click_tip");
    }
    // Runs whether or not an advert could be shown, so any tap ends the animation.
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->StopTipAdAnim();
    }
}

void UIManager::TapWinBonusAdBtn() {
    const bool ready = IsReady(GameGlobalStatic::winExtraCoinPlacementId);
    if (ready) {
        StartRoutine(GameGlobalStatic::ShowAd(GameGlobalStatic::winExtraCoinPlacementId));
    }
    // The click is reported even when no advert was ready, and isReady tells the two cases apart.
    // The value is the one read before the advert was started.
    NimboAnalytics::Params params;
    params.Set("isReady", ready);
    NimboAnalytics::Custom("click_winExtraVideo", &params);
}

void UIManager::TapStoreLimitRewardAdBtn() {
    const bool ready = IsReady(GameGlobalStatic::limitCountRewardedPlacementId);
    if (ready) {
        StartRoutine(GameGlobalStatic::ShowAd(GameGlobalStatic::limitCountRewardedPlacementId));
    }
    NimboAnalytics::Params params;
    params.Set("isReady", ready);
    NimboAnalytics::Custom("click_storeLimitRewardedVideo", &params);
}

void UIManager::TapPopLimitRewardAdBtn() {
    const bool ready = IsReady(GameGlobalStatic::popLimitCountRewardedPlacementId);
    if (ready) {
        StartRoutine(GameGlobalStatic::ShowAd(GameGlobalStatic::popLimitCountRewardedPlacementId));
        // The pop-up closes only when an advert starts; with none ready it stays open and the
        // player can still use it.
        if (lessCoin) {
            lessCoin->Hide(true);
        }
    }
    NimboAnalytics::Params params;
    params.Set("isReady", ready);
    NimboAnalytics::Custom("click_storePopLimitRewardedVideo", &params);
}

void UIManager::LevelTipAdCallback(AdShowResult showResult) {
    // Only a finished advert earns the tip. Any other result leaves the button and the saved state
    // as they were.
    if (showResult != AdShowResult::Finished) {
        return;
    }
    DisableBtn(levelTipBtn);
    if (GameManager* manager = GameManager::Instance()) {
        manager->ShowTip();
    }
    GameGlobalStatic::forceAdTimeAt = RealNow();
    // The mark is kept per real level: for level 12 the key is the prefix followed by 12.
    GameContext::Prefs().SetInt(std::string(Constants::CACHE_TIP_PREFIX) + std::to_string(GameGlobalStatic::RealLevel()),
                                1);
}

void UIManager::WinExtraAdCallback(AdShowResult showResult) {
    if (showResult != AdShowResult::Finished) {
        return;
    }
    GameGlobalStatic::forceAdTimeAt = RealNow();
    if (winNoThankUIE) {
        winNoThankUIE->Hide(false);
    }
    if (winExtraCoinUIE) {
        winExtraCoinUIE->Hide(false);
    }
    // Only the difference is added, so that together with the completion bonus the win comes to
    // BONUS_WIN_EXTRA_COIN. The static AddCoin is used because it leaves the HUD label alone; this
    // class's own AddCoin would update it at once, and the landing coins would then count the same
    // amount again.
    GameGlobalStatic::AddCoin(Constants::BONUS_WIN_EXTRA_COIN - Constants::BONUS_COMPLETED_LEVEL);
    // Counts the win label up by the same difference, then starts the coin flight, which ends by
    // moving to the next level.
    StartRoutine(IncreaseCoin(Constants::BONUS_WIN_EXTRA_COIN - Constants::BONUS_COMPLETED_LEVEL));
}

// Both store placements end here, which is how they draw on one daily count. The coins appear in
// the HUD at once, without a flight.
void UIManager::StoreLimitRewardedAdCallback(AdShowResult showResult) {
    if (showResult != AdShowResult::Finished) {
        return;
    }
    {
        // The coins and the day's count are one save.
        platform::PrefsBatch save(GameContext::Prefs());
        AddCoin(Constants::BONUS_LOOK_REWARDED_VIDEO);
        // What is stored is the number of videos left, under a key for the day: with 3 left, 2 is
        // written.
        GameContext::Prefs().SetInt(std::string(Constants::CACHE_DAY_STORE_AD_PREFIX) + GameContext::Today(),
                                    GameGlobalStatic::TheDayStoreUnLookedAdCount() - 1);
    }
    // Must follow the write, since it reads the count back: the badge then shows the lowered
    // number, or both buttons are disabled if that was the last one.
    UpdateStoreAdBtns();
}

// Tells the analytics calls which kind of advert ran. The forced placement, like an unknown id,
// gives false.
bool UIManager::IsRewardedAd(const std::string& placementId) {
    return placementId == GameGlobalStatic::tipPlacementId || placementId == GameGlobalStatic::winExtraCoinPlacementId ||
           placementId == GameGlobalStatic::limitCountRewardedPlacementId ||
           placementId == GameGlobalStatic::popLimitCountRewardedPlacementId;
}

platform::Routine UIManager::CheckNetworkState() {
    while (true) {
        // Checking before waiting sets the buttons as soon as the routine starts. Repeating it
        // catches a placement that stops being ready, a change for which the listener has no
        // operation.
        CheckAndUpdateAdBtnState();
        co_await platform::WaitSeconds(WATCH_SECONDS);
    }
}

// Each button follows its own placement, so one can be enabled while its neighbour is not. A ready
// store placement past the daily limit changes nothing, because the Enable methods refuse it.
void UIManager::CheckAndUpdateAdBtnState() {
    if (GameGlobalStatic::IsTipReady()) {
        EnableLevelTipBtn();
    } else {
        DisableBtn(levelTipBtn);
    }
    if (IsReady(GameGlobalStatic::winExtraCoinPlacementId)) {
        EnableWinExtraBtn();
    } else {
        DisableBtn(winExtraCoinBtn);
    }
    if (IsReady(GameGlobalStatic::limitCountRewardedPlacementId)) {
        EnableStoreLimitRewardedBtn();
    } else {
        DisableBtn(storeLimitRewardedBtn);
    }
    if (IsReady(GameGlobalStatic::popLimitCountRewardedPlacementId)) {
        EnableStorePopLimitRewardedBtn();
    } else {
        DisableBtn(storePopLimitRewardedBtn);
    }
}

void UIManager::DoWhenOffline() {
    DisableBtn(levelTipBtn);
    DisableBtn(winExtraCoinBtn);
    DisableBtn(storeLimitRewardedBtn);
    DisableBtn(storePopLimitRewardedBtn);
}

// The forced placement matches no branch, as it has no button to enable.
void UIManager::OnNimboAdsReady(const std::string& placementId) {
    if (placementId == GameGlobalStatic::winExtraCoinPlacementId) {
        EnableWinExtraBtn();
    } else if (placementId == GameGlobalStatic::tipPlacementId) {
        EnableLevelTipBtn();
    } else if (placementId == GameGlobalStatic::limitCountRewardedPlacementId) {
        EnableStoreLimitRewardedBtn();
    } else if (placementId == GameGlobalStatic::popLimitCountRewardedPlacementId) {
        EnableStorePopLimitRewardedBtn();
    }
}

void UIManager::OnNimboAdsDidError(const std::string& message) {
    NimboAnalytics::Params params;
    params.Set("message", message);
    NimboAnalytics::Custom("OnNimboAdsDidError", &params);
}

void UIManager::OnNimboAdsDidStart(const std::string& placementId) {
    NimboAnalytics::AdStart(IsRewardedAd(placementId), placementId);
}

// The placement's own effect comes first, then the analytics, then the music. The forced branch
// runs for every result, while the reward callbacks filter the result themselves.
void UIManager::OnNimboAdsDidFinish(const std::string& placementId, AdShowResult showResult) {
    if (placementId == GameGlobalStatic::winExtraCoinPlacementId) {
        WinExtraAdCallback(showResult);
    } else if (placementId == GameGlobalStatic::tipPlacementId) {
        LevelTipAdCallback(showResult);
    } else if (placementId == GameGlobalStatic::limitCountRewardedPlacementId ||
               placementId == GameGlobalStatic::popLimitCountRewardedPlacementId) {
        StoreLimitRewardedAdCallback(showResult);
    } else if (placementId == GameGlobalStatic::forcePlacementId) {
        // The advert's time counts neither as play nor as idleness.
        const float now = RealNow();
        if (GameManager* manager = GameManager::Instance()) {
            // Moving the level's start to now drops the play time before the advert as well as the
            // advert itself.
            manager->startLevelTimeAt = now;
        }
        if (DotLineFactory* factory = DotLineFactory::Instance()) {
            factory->doGameTimeAt = now;
            factory->canShowTip = true;
        }
    }
    if (showResult == AdShowResult::Skipped) {
        NimboAnalytics::AdSkip(IsRewardedAd(placementId), placementId);
    } else if (showResult == AdShowResult::Finished) {
        NimboAnalytics::AdComplete(IsRewardedAd(placementId), placementId);
    }
    // Applies to every placement and result, so a skipped advert also brings the music back,
    // provided the player has it switched on.
    if (GameGlobalStatic::musicOn) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayBGMusic(std::string(Constants::BG_MUSIC));
        }
    }
}

}  // namespace inkloop
