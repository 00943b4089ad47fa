#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/app/DesktopKey.h"
#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/services/AdListener.h"

namespace inkloop::platform {
class Button;
class Image;
class SceneObject;
class Text;
class Transform;
class UIElement;
class UiRect;
}  // namespace inkloop::platform

namespace inkloop {

// The interface controller: the HUD (level label, coin counter, restart,
// settings and tip buttons), the settings panel and its three switches, the
// win panel and the move to the next level. Nothing in the game calls it:
// the scene's buttons name its Tap handlers ("onClick"), the tweens call its
// step handlers, the advert service its listener operations, and the window's
// keys arrive as taps of the buttons they stand for.
//
// The coins, the store, the advert buttons and the test panel have their
// operations here too (UIManagerCoins.cpp, UIManagerStore.cpp,
// UIManagerAds.cpp, UIManagerTest.cpp).
class UIManager final : public platform::Behaviour, public platform::AdListener {
public:
    [[nodiscard]] static UIManager* Instance();

    // Scene values and run-time state, in the order of the game's design.
    platform::Ref<platform::UiRect> headerRT;
    platform::Ref<platform::UiRect> musicCheckRT;
    platform::Ref<platform::UiRect> soundCheckRT;
    platform::Ref<platform::UiRect> vibrationCheckRT;
    platform::Ref<platform::Transform> storePencilContent;
    platform::Ref<platform::Transform> storeBirdContent;
    platform::Ref<platform::UIElement> lessCoin;
    platform::Ref<platform::UIElement> settings;
    platform::Ref<platform::Image> myCoinIcon;
    platform::Ref<platform::Text> myCoinText;
    platform::Ref<platform::UiRect> coinMoveTarget;
    platform::Ref<platform::UIElement> winNoThankUIE;
    platform::Ref<platform::Text> winCoinText;
    platform::Ref<platform::UiRect> winCoinBase;
    platform::Ref<platform::UIElement> winExtraCoinUIE;
    platform::Ref<platform::Button> winExtraCoinBtn;
    platform::Ref<platform::UIElement> testUIE;
    platform::Ref<platform::UiRect> testCheckRT;
    platform::Ref<platform::Button> levelTipBtn;
    platform::Ref<platform::Button> storeLimitRewardedBtn;
    platform::Ref<platform::Button> storePopLimitRewardedBtn;
    platform::Ref<platform::SceneObject> birdCameraUI;
    std::string coinPrefab;
    std::vector<platform::Ref<platform::Transform>> birds;
    platform::Color checkBoxOpenColor{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Color checkBoxCloseColor{1.0f, 1.0f, 1.0f, 0.0f};
    // The store's preview birds' materials, one per bird: tint colours (true
    // colour and silhouette).
    std::vector<std::string> birdOriginMaterials;
    std::vector<std::string> birdShadowMaterials;

    // The buttons the window's keys stand for (R, Esc): not in the game's
    // design, which has no keys; the restart and settings buttons of the HUD.
    platform::Ref<platform::Button> restartBtn;
    platform::Ref<platform::Button> settingsBtn;
    // The level select: its panel, the parent of its cells (one page) and
    // the page read-out; the cells are laid out in rows of levelSelectColumns.
    platform::Ref<platform::UIElement> levelSelectUIE;
    platform::Ref<platform::Transform> levelSelectContent;
    platform::Ref<platform::Text> levelSelectPageText;
    platform::Ref<platform::Button> levelSelectCloseBtn;
    // Its title, its note line and the label of the button that turns to the other pack.
    platform::Ref<platform::Text> levelSelectTitleText;
    platform::Ref<platform::Text> levelSelectNoteText;
    platform::Ref<platform::Text> levelSelectPackText;
    int levelSelectColumns = 3;
    // Panels Esc closes, topmost last: each is closed through its close button.
    std::vector<platform::Ref<platform::Button>> panelCloseBtns;

    static void DeclareFields(platform::FieldSet<UIManager>& fields);

    // Start-up.
    void InitBtnCacheData();
    void InitStart();

    // Taps.
    void TapButton();
    void TapSetting();
    void TapMusic();
    void TapSound();
    void TapVibration();
    void TapRestart();
    void TapNoThanks();
    void NavToNextLevel();

    // Tween steps of the switches.
    void OnMusicColorUpdate(platform::Color color);
    void OnSoundColorUpdate(platform::Color color);
    void OnVibrationColorUpdate(platform::Color color);
    void OnMusicUpdate(platform::Vec2 position);
    void OnSoundUpdate(platform::Vec2 position);
    void OnVibrationUpdate(platform::Vec2 position);

    // Coins (UIManagerCoins.cpp).
    void AddCoin(int count);
    void DoCollectCoinAnim(int coinCount);
    platform::Routine Move2Target(int cc);
    platform::Routine IncreaseCoin(int cc);
    void OnCoinMovingCompleted(const platform::Ref<platform::SceneObject>& coin);
    void AddCollectVibration();
    void OnClearScale();

    // Store (UIManagerStore.cpp).
    void InitStore();
    void InitStorePencils();
    void InitStoreBirds();
    void TapStore();
    void TapStoreBack();
    void TapPencilItem(const platform::Ref<platform::Transform>& pencilItem);
    void TapBirdItem(const platform::Ref<platform::Transform>& birdItem);

    // Adverts (UIManagerAds.cpp).
    void InitAdBtns();
    void InitAdListeners();
    void UpdateStoreAdBtns();
    void DisableBtn(const platform::Ref<platform::Button>& btn);
    void EnableLevelTipBtn();
    void EnableWinExtraBtn();
    void EnableStoreLimitRewardedBtn();
    void EnableStorePopLimitRewardedBtn();
    void TapLevelTipBtn();
    void TapWinBonusAdBtn();
    void TapStoreLimitRewardAdBtn();
    void TapPopLimitRewardAdBtn();
    void LevelTipAdCallback(platform::AdShowResult showResult);
    void WinExtraAdCallback(platform::AdShowResult showResult);
    void StoreLimitRewardedAdCallback(platform::AdShowResult showResult);
    [[nodiscard]] static bool IsRewardedAd(const std::string& placementId);
    platform::Routine CheckNetworkState();
    void CheckAndUpdateAdBtnState();
    void DoWhenOffline();
    void OnNimboAdsReady(const std::string& placementId);
    void OnNimboAdsDidError(const std::string& message);
    void OnNimboAdsDidStart(const std::string& placementId);
    void OnNimboAdsDidFinish(const std::string& placementId, platform::AdShowResult showResult);

    // Test panel (UIManagerTest.cpp).
    void TapTestInfo();
    void OnTestColorUpdate(platform::Color color);
    void OnTestUpdate(platform::Vec2 position);
    void TestNextLevel();
    void TestPrevLevel();
    void TestClearCache();
    // Opens the level being played in the editor, as a new player level.
    void TestEditLevel();
    [[nodiscard]] bool TestOn() const { return testOn; }

    // Level select (UIManagerLevelSelect.cpp).
    void TapLevelSelect();
    void TapLevelSelectPrev();
    void TapLevelSelectNext();
    void TapLevelSelectItem(const platform::Ref<platform::Transform>& cell);
    // Turns between the game's levels and the player's own ("My levels").
    void TapLevelSelectPack();
    // Plays a display level reached before; the saved level stays the furthest.
    void PlayChosenLevel(int displayLevel);
    [[nodiscard]] bool IsLevelSelectOpen() const;
    [[nodiscard]] int LevelSelectPage() const { return levelSelectPage; }
    [[nodiscard]] int LevelSelectCursor() const { return levelSelectCursor; }
    [[nodiscard]] int LevelSelectPageCount() const;
    [[nodiscard]] bool IsLevelSelectOnMine() const { return levelSelectMine; }

    // A desktop key, as a tap of the button it stands for (see the README).
    void OnDesktopKey(platform::DesktopKey key);

    // Handlers a button may name in the content.
    [[nodiscard]] static const std::map<std::string, void (UIManager::*)()>& TapHandlers();
    // Handlers that take the tapped button's own transform (the store's items).
    using ItemHandler = void (UIManager::*)(const platform::Ref<platform::Transform>&);
    [[nodiscard]] static const std::map<std::string, ItemHandler>& ItemTapHandlers();

    [[nodiscard]] bool IsSupportContinusHaptic() const { return isSupportContinusHaptic; }
    // Asks the haptics whether continuous haptics are supported (done at creation).
    void ProbeHaptics();

    // AdListener, in the service's own names.
    void OnAdReady(const std::string& placement) override { OnNimboAdsReady(placement); }
    void OnAdStarted(const std::string& placement) override { OnNimboAdsDidStart(placement); }
    void OnAdError(const std::string& message) override { OnNimboAdsDidError(message); }
    void OnAdFinished(const std::string& placement, platform::AdShowResult result) override {
        OnNimboAdsDidFinish(placement, result);
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    // One settings switch: its knob, its flag and its stored key.
    struct Switch {
        platform::Ref<platform::UiRect> knob;
        bool* flag;
        std::string_view key;
        std::string_view onEvent;
        std::string_view offEvent;
        platform::Vec2 onPosition;  // the knob where the scene puts it: on
    };
    [[nodiscard]] Switch MusicSwitch();
    [[nodiscard]] Switch SoundSwitch();
    [[nodiscard]] Switch VibrationSwitch();
    [[nodiscard]] Switch TestSwitch();
    void RememberSwitchLayouts();
    void LayOutOff(const platform::Ref<platform::UiRect>& knob);
    // Starts the switch's two tweens, flips and stores its flag; true when now on.
    bool ToggleSwitch(const Switch& sw, void (UIManager::*colorStep)(platform::Color),
                      void (UIManager::*knobStep)(platform::Vec2));
    static void SendSwitchEvent(const Switch& sw);
    void SetTrackColor(const platform::Ref<platform::UiRect>& knob, platform::Color color);
    static void SetKnobPosition(const platform::Ref<platform::UiRect>& knob, platform::Vec2 position);
    void BindSceneButtons();
    [[nodiscard]] bool CanBePressed(const platform::Ref<platform::Button>& button) const;
    void CloseTopmostPanelOrOpenSettings();
    [[nodiscard]] float RealNow() const;
    // Where an interface rectangle's centre is in the world, seen by the main camera.
    [[nodiscard]] platform::Vec3 WorldPositionOf(const platform::Ref<platform::UiRect>& rect) const;
    // One wave of the coin flight: innerCount coins in one frame; counts cc down.
    void SpawnCoinWave(int innerCount, platform::Vec3 targetPos, bool isMobile, int& cc);
    void ShowLessCoin();
    // A preview bird's material: its tint, from the given list.
    void SetBirdMaterial(int index, const std::vector<std::string>& materials);
    // Turns a preview bird to face as the chosen one does, or back.
    void TurnBird(int index, bool chosen);
    // Puts each preview bird over its store card.
    void PlaceBirdPreviews();
    void StepTestLevel(int by);
    [[nodiscard]] int LevelSelectCellCount() const;
    void TurnLevelSelectPage(int by);
    void RefreshLevelSelect();
    void UpdateLevelSelect();
    void LevelSelectKey(platform::DesktopKey key);
    // The display levels up to the furthest, or the player levels.
    [[nodiscard]] int LevelSelectItemCount() const;
    void ShowLevelSelectPack(bool mine);
    void PlayChosenItem(int item);
    void RefreshLevelSelectTexts();
    // The player's own pack (UIManagerPlayerLevels.cpp).
    [[nodiscard]] int PlayerLevelCount() const;
    // Lists the folder again; the item of the level being played, else the first (0: none).
    int RefreshPlayerLevels();
    bool UpdatePlayerLevelProofs();
    void RefreshPlayerLevelCells();
    void PlayChosenPlayerLevel(int item);
    [[nodiscard]] std::string PlayerLevelsNote() const;
    void LoadAdvertSettings();

    static inline UIManager* instance = nullptr;
    // From the advert settings (Settings/Adverts), read at start-up.
    std::string gameId;
    bool testMode = false;
    int currentCollectCoinCount = 0;
    int increaseCollectCoinCount = 0;
    bool isSupportContinusHaptic = false;
    float checkBoxAnimDuration = 0.1f;
    bool testOn = false;
    int levelSelectPage = 0;    // from 0
    int levelSelectCursor = 1;  // the item (display level, or player level from 1) the keys are on
    bool levelSelectMine = false;  // the pack shown: the player's levels, else the game's
    platform::Vec2 musicOnPosition;
    platform::Vec2 soundOnPosition;
    platform::Vec2 vibrationOnPosition;
    platform::Vec2 testOnPosition;
};

}  // namespace inkloop
