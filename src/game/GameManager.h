#pragma once

#include <string>

#include "game/LevelConfig.h"
#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "ui/NimboAnalytics.h"

namespace inkloop::platform {
class Text;
class Transform;
class UIElement;
class SceneObject;
}  // namespace inkloop::platform

namespace inkloop {

// The level controller: starts the game, builds each level, shows its tip,
// runs the win sequence, decides when a forced advert is due, tears a level
// down and builds it (or the next) again, and reports level statistics.
class GameManager final : public platform::Behaviour {
public:
    // The stored instance while it lives, else the first one in the scene.
    [[nodiscard]] static GameManager* Instance();

    platform::Ref<platform::UIElement> loseEUI;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Transform> env;
    platform::Ref<platform::UIElement> winEUI;
    platform::Ref<platform::UIElement> winNoThankBtn;
    platform::Ref<platform::UIElement> winExtraCoinUIE;
    bool initLineStatic = false;
    bool finalLineStatic = false;
    int initPlayerStatus = 1;
    int testLevel = 0;
    float timeScale = 1.0f;
    float minCircleLineRadius = 0.36f;
    int theme = 1;
    float startLevelTimeAt = 0.0f;

    // Real seconds from the level's start (a forced advert's time left out) to
    // `now` on the real clock: the level's play time and the clock of replays.
    [[nodiscard]] double SecondsSinceLevelStart(double now) const { return now - startLevelTimeAt; }

    static void DeclareFields(platform::FieldSet<GameManager>& fields);

    void InitDataForGame();
    void ShowTip();
    void HideTip();
    void UpdateTipColor();
    void DoAfterFirstDrawed();
    void RestartGame(bool delay);
    void GenNewLevelData(bool delay);
    // Starts the win routine on this controller, so that the win completes even
    // when the bird that reached the final target is replaced meanwhile.
    void BeginWin();
    platform::Routine Win();
    void ToNextLevel(bool delay);
    void Lose();
    bool ShowForceAd();
    void StatLevelEvent(const std::string& overType);
    void StatLevelEventCustom(const std::string& eventType);

    // Whether the current level could be built and played; a level that
    // cannot start stays restartable and is reported instead of hanging.
    [[nodiscard]] bool IsLevelPlayable() const { return levelPlayable; }
    // Counts of finished levels since start-up, for runners and tests.
    [[nodiscard]] int WinCount() const { return winCount; }
    // What the last win paid: 0 for a level won before.
    [[nodiscard]] int LastWinCoins() const { return lastWinCoins; }
    [[nodiscard]] int LoseCount() const { return loseCount; }
    // Level starts since start-up (first build, restarts, next levels).
    [[nodiscard]] int LevelStartCount() const { return levelStartCount; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void InitGame();
    void InitCacheData();
    void InitLevelStat();
    void InitConfig();
    void InitTheme();
    void InitLevel();
    void InitVars();
    void InitCheckIfTip();
    void UpdateLevelEventParams();
    void RescanPathGraph();
    // The lose panel shown as the curtain of a level change.
    void ShowCurtain(bool animated);
    void CurtainTakesPresses(bool takes);
    void SaveWin();
    platform::Routine DelAndLoadScene(bool delay);
    [[nodiscard]] float Now() const;

    static inline GameManager* instance = nullptr;
    float hasGoneTime = 0.0f;
    platform::Ref<platform::SceneObject> levelTip;
    NimboAnalytics::Params levelEventParams;
    bool levelPlayable = false;
    int levelTheme = 0;  // the level configuration's theme; 0 plays the scene's `theme`
    int winCount = 0;
    int lastWinCoins = 0;
    int loseCount = 0;
    int levelStartCount = 0;
    // Grows when the level being played ends by a loss or a restart, or is
    // built; a routine of one level compares it to know its level is still on.
    int levelRun = 0;
};

}  // namespace inkloop
