// The interface controller's life, its start-up, the generic taps and the
// way out of the win panel. The switches are in UIManagerSwitches.cpp, the
// desktop keys and the binding of the scene's buttons in UIManagerInput.cpp.
#include "ui/UIManager.h"

#include "platform/content/ComponentRegistry.h"

#include "drawing/DotLineFactory.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "platform/content/DataAsset.h"
#include "platform/content/FieldParse.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Prefs.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"
#include "ui/AdvertSettings.h"
#include "ui/NimboAnalytics.h"
#include "world/Helper.h"

namespace inkloop {

namespace {
// The header's size on screens of seven inches or more (interface units).
constexpr platform::Vec2 LARGE_SCREEN_HEADER_SIZE{400.0f, 90.0f};

// A list of components named by their objects' paths, separated by commas.
template <class C>
platform::FieldSet<UIManager>::Setter RefList(std::vector<platform::Ref<C>> UIManager::*member) {
    // The whole list is gathered before the target is touched: if one path names no object, or an
    // object without the component, the setter fails with that path in the error and the member
    // keeps its former content.
    return [member](UIManager& target, std::string_view text, const platform::FieldContext& context,
                    std::string& error) {
        std::vector<std::string> paths;
        if (!platform::field::Parse(text, paths, context, error)) {
            return false;
        }
        std::vector<platform::Ref<C>> found;
        for (const std::string& path : paths) {
            platform::SceneObject* object = context.Resolve(path);
            platform::Ref<C> component = object != nullptr ? object->GetComponent<C>() : platform::Ref<C>();
            if (!component) {
                error = "no such component at '" + path + "'";
                return false;
            }
            found.push_back(component);
        }
        target.*member = std::move(found);
        return true;
    };
}

// An element the scene left unset is skipped, so callers need no check of their own.
void SetElementShown(const platform::Ref<platform::UIElement>& element, bool shown) {
    if (!element) {
        return;
    }
    if (shown) {
        element->Show(true);
    } else {
        element->Hide(true);
    }
}
}  // namespace

void UIManager::DeclareFields(platform::FieldSet<UIManager>& fields) {
    fields.Add("headerRT", &UIManager::headerRT)
        .Add("musicCheckRT", &UIManager::musicCheckRT)
        .Add("soundCheckRT", &UIManager::soundCheckRT)
        .Add("vibrationCheckRT", &UIManager::vibrationCheckRT)
        .Add("storePencilContent", &UIManager::storePencilContent)
        .Add("storeBirdContent", &UIManager::storeBirdContent)
        .Add("lessCoin", &UIManager::lessCoin)
        .Add("settings", &UIManager::settings)
        .Add("myCoinIcon", &UIManager::myCoinIcon)
        .Add("myCoinText", &UIManager::myCoinText)
        .Add("coinMoveTarget", &UIManager::coinMoveTarget)
        .Add("winNoThankUIE", &UIManager::winNoThankUIE)
        .Add("winCoinText", &UIManager::winCoinText)
        .Add("winCoinBase", &UIManager::winCoinBase)
        .Add("winExtraCoinUIE", &UIManager::winExtraCoinUIE)
        .Add("winExtraCoinBtn", &UIManager::winExtraCoinBtn)
        .Add("testUIE", &UIManager::testUIE)
        .Add("testCheckRT", &UIManager::testCheckRT)
        .Add("levelTipBtn", &UIManager::levelTipBtn)
        .Add("storeLimitRewardedBtn", &UIManager::storeLimitRewardedBtn)
        .Add("storePopLimitRewardedBtn", &UIManager::storePopLimitRewardedBtn)
        .Add("birdCameraUI", &UIManager::birdCameraUI)
        .Add("coinPrefab", &UIManager::coinPrefab)
        .AddCustom("birds", RefList(&UIManager::birds))
        .Add("checkBoxOpenColor", &UIManager::checkBoxOpenColor)
        .Add("checkBoxCloseColor", &UIManager::checkBoxCloseColor)
        .Add("birdOriginMaterials", &UIManager::birdOriginMaterials)
        .Add("birdShadowMaterials", &UIManager::birdShadowMaterials)
        .Add("levelSelectUIE", &UIManager::levelSelectUIE)
        .Add("levelSelectContent", &UIManager::levelSelectContent)
        .Add("levelSelectPageText", &UIManager::levelSelectPageText)
        .Add("levelSelectCloseBtn", &UIManager::levelSelectCloseBtn)
        .Add("levelSelectTitleText", &UIManager::levelSelectTitleText)
        .Add("levelSelectNoteText", &UIManager::levelSelectNoteText)
        .Add("levelSelectPackText", &UIManager::levelSelectPackText)
        .Add("levelSelectColumns", &UIManager::levelSelectColumns)
        .Add("restartBtn", &UIManager::restartBtn)
        .Add("settingsBtn", &UIManager::settingsBtn)
        .AddCustom("panelCloseBtns", RefList(&UIManager::panelCloseBtns));
}

// Returns the remembered manager while it lives. Otherwise the stale pointer is dropped and the
// bound scene is searched, which also serves calls made before OnCreate has run. The result is
// null when no context is bound or the scene has no manager, so callers must check it.
UIManager* UIManager::Instance() {
    if (instance != nullptr && !instance->IsDestroyed()) {
        return instance;
    }
    instance = nullptr;
    if (!GameContext::IsBound()) {
        return nullptr;
    }
    if (auto found = GameContext::Scene().FindObjectOfType<UIManager>()) {
        instance = found.Get();
    }
    return instance;
}

float UIManager::RealNow() const { return static_cast<float>(GetScene().GetTime().RealTimeSinceStartup()); }

void UIManager::OnCreate() {
    // A living manager keeps its place; a second one created beside it does not take over.
    if (instance == nullptr || instance->IsDestroyed()) {
        instance = this;
    }
    ProbeHaptics();
    // This has to happen before OnStart, where InitBtnCacheData may lay switches out as off; here
    // they still stand as the scene placed them.
    RememberSwitchLayouts();
    BindSceneButtons();
}

void UIManager::ProbeHaptics() {
    platform::Haptics* haptics = GameContext::Haptics();
    // Without a haptics service the device counts as having no continuous vibration.
    isSupportContinusHaptic = haptics != nullptr && haptics->SupportsContinuous();
}

void UIManager::OnStart() {
    InitBtnCacheData();
    InitStorePencils();
    InitStoreBirds();
    InitAdBtns();
    // Fills gameId and testMode, so it has to stay ahead of the code that reads them, such as
    // SetDebugMode below.
    LoadAdvertSettings();
    InitAdListeners();
    InitStart();
    // Only a screen that Helper does not count as mobile, judged by density and pixel size, has
    // the header size from the scene replaced.
    if (!Helper::IsMobile(platform::Screen::Dpi(), platform::Screen::Width(), platform::Screen::Height()) &&
        headerRT) {
        headerRT->sizeDelta = LARGE_SCREEN_HEADER_SIZE;
    }
    if (platform::Analytics* analytics = GameContext::Analytics()) {
        analytics->SetDebugMode(testMode);
    }
    StartRoutine(CheckNetworkState());
}

void UIManager::LoadAdvertSettings() {
    std::string error;
    // This local hides the member of the same name, which is the settings panel. When loading
    // fails, gameId and testMode keep the values they had and start-up carries on.
    auto settings = platform::DataAsset::Load<AdvertSettings>(GameContext::Resources(), AdvertSettings::PATH,
                                                              AdvertSettings::TYPE_NAME, error);
    if (!settings) {
        platform::Log::Error(error + "; adverts start without a game identifier");
        return;
    }
    gameId = settings->gameId;
    testMode = settings->testMode;
}

void UIManager::OnLateFrame() {
    UpdateLevelSelect();
    // The preview birds follow their cards while the store is open (the window may change size).
    if (birdCameraUI && birdCameraUI->ActiveSelf()) {
        PlaceBirdPreviews();
    }
}

void UIManager::OnDestroy() {
    // Only the registered manager clears the pointer, so the end of a second one leaves the first
    // reachable.
    if (instance == this) {
        instance = nullptr;
    }
    // The context may already be unbound when the scene goes down, so that is asked before the
    // service is fetched. Removing the listener keeps the service from reporting to a manager that
    // no longer exists.
    if (platform::AdService* ads = GameContext::IsBound() ? GameContext::Ads() : nullptr) {
        ads->SetListener(nullptr);
    }
    // Every reference the scene set is a declared field: drop them all, so none is
    // forgotten when a panel is added.
    platform::ComponentRegistry::ClearReferences(*this);
    // The two lists declared through AddCustom are emptied by name.
    birds.clear();
    panelCloseBtns.clear();
}

void UIManager::InitBtnCacheData() {
    if (myCoinText) {
        myCoinText->SetText(std::to_string(GameGlobalStatic::coin));
    }
    platform::Prefs& prefs = GameContext::Prefs();
    // A preference never saved defaults to 1, so all three switches begin as on; a stored value
    // other than 1 reads as off. Only switches that are off are laid out again below, since the
    // scene's own layout stands for on.
    GameGlobalStatic::musicOn = prefs.GetInt(Constants::MUSIC_ON, 1) == 1;
    GameGlobalStatic::soundOn = prefs.GetInt(Constants::SOUND_ON, 1) == 1;
    GameGlobalStatic::vibrationOn = prefs.GetInt(Constants::VIBRATION_ON, 1) == 1;
    if (GameGlobalStatic::musicOn) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayBGMusic(std::string(Constants::BG_MUSIC));
        }
    } else {
        LayOutOff(musicCheckRT);
    }
    if (!GameGlobalStatic::soundOn) {
        LayOutOff(soundCheckRT);
    }
    if (!GameGlobalStatic::vibrationOn) {
        LayOutOff(vibrationCheckRT);
    }
}

void UIManager::InitStart() {
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        // Set before InitTipCoroutine, so that call already finds the tip allowed.
        factory->canShowTip = true;
        factory->InitTipCoroutine();
    }
}

void UIManager::TapButton() {
    // The sound and the time stamp do not depend on each other: without an audio manager the tap
    // still renews doGameTimeAt.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayAudioEffect(std::string(Constants::BUTTON_TAP_AUDIO), false);
    }
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->doGameTimeAt = RealNow();
    }
}

void UIManager::TapSetting() {
    // The event below is reported even when the scene has no settings panel to show.
    SetElementShown(settings, true);
    NimboAnalytics::Custom("click_settings");
}

void UIManager::TapRestart() {
    // A level that is over (won, or already restarting) cannot be restarted.
    if (GameGlobalStatic::gameState == GAME_STATE::END) {
        return;
    }
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The advert is tried first because RestartGame takes the opposite of its result: an advert
    // shown means RestartGame(false), none means RestartGame(true). The restart event goes out
    // before the manager begins the restart, so it is reported against the level being left.
    const bool shown = manager->ShowForceAd();
    manager->StatLevelEventCustom("restart");
    manager->RestartGame(!shown);
}

void UIManager::TapNoThanks() {
    GameManager* manager = GameManager::Instance();
    // Only a manager that reports exactly 0 coins takes the short way straight to the next level;
    // with no manager at all the code falls through to the coin flight.
    if (manager != nullptr && manager->LastWinCoins() == 0) {
        // A level won before paid nothing: no coins to fly.
        SetElementShown(winNoThankUIE, false);
        NavToNextLevel();
        return;
    }
    // The flight runs as a routine, so both panels are hidden without waiting for it to end.
    // Unlike the branch above, this path does not call NavToNextLevel itself.
    StartRoutine(Move2Target(Constants::BONUS_COMPLETED_LEVEL));
    SetElementShown(winExtraCoinUIE, false);
    SetElementShown(winNoThankUIE, false);
}

void UIManager::NavToNextLevel() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    const bool shown = manager->ShowForceAd();
    // With no advert in the way, the tip's time stamp is renewed and the tip allowed before
    // ToNextLevel(true) is called. After an advert both values are left alone here and ToNextLevel
    // receives false.
    if (!shown) {
        if (DotLineFactory* factory = DotLineFactory::Instance()) {
            factory->doGameTimeAt = RealNow();
            factory->canShowTip = true;
        }
    }
    manager->ToNextLevel(!shown);
    // Asked only after ToNextLevel, so the answer reflects whatever state that call left behind.
    if (GameGlobalStatic::IsTipReady()) {
        EnableLevelTipBtn();
    }
}

}  // namespace inkloop
