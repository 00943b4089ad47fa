/*
 * Runs one level after another in the same scene: it reads the level's configuration and theme,
 * fills the level root, shows the tip, and handles win, loss, restart, adverts and statistics.
 * Creation and every reload pass through InitDataForGame, whose steps depend on their order.
 * Reloads go through the DelAndLoadScene routine, which empties the root, waits for the end of the
 * frame and then builds again. The levelRun counter lets a win that is still waiting notice that
 * its level is over. Progress itself lives in GameGlobalStatic and the preferences; this class
 * decides when it changes.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "drawing/DotLineFactory.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/LevelSource.h"
#include "game/ThemeConfig.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/PathGraph.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AdService.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;

namespace {

// Searches depth first: a child is tested before its own descendants, and its whole branch before
// the next sibling. The root itself is not tested, and a destroyed child is skipped together with
// everything below it. The returned pointer owns nothing.
SceneObject* FindDescendant(SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->IsDestroyed()) {
            continue;
        }
        if (child->Name() == name) {
            return child.get();
        }
        if (SceneObject* deeper = FindDescendant(*child, name)) {
            return deeper;
        }
    }
    return nullptr;
}

// An unassigned panel is simply skipped, so callers need no check of their own; Hide follows the
// same rule.
void Show(const Ref<platform::UIElement>& element, bool animated) {
    if (element) {
        element->Show(animated);
    }
}

void Hide(const Ref<platform::UIElement>& element, bool animated) {
    if (element) {
        element->Hide(animated);
    }
}

// "37.5%", "17.166666%": the float's own full text (the shortest that reads
// back as the same float), not rounded to six digits.
std::string InkText(float percent) {
    char text[32];
    // The conversion writes no terminating zero, so the string is built from the returned end
    // pointer.
    const auto end = std::to_chars(text, text + sizeof text - 1, percent).ptr;
    return std::string(text, end) + "%";
}

}  // namespace

// Registers the members that can be set from outside under these names. The tip object is not
// among them because ShowTip creates it while the game runs.
void GameManager::DeclareFields(platform::FieldSet<GameManager>& fields) {
    fields.Add("loseEUI", &GameManager::loseEUI)
        .Add("levelText", &GameManager::levelText)
        .Add("env", &GameManager::env)
        .Add("winEUI", &GameManager::winEUI)
        .Add("winNoThankBtn", &GameManager::winNoThankBtn)
        .Add("winExtraCoinUIE", &GameManager::winExtraCoinUIE)
        .Add("testLevel", &GameManager::testLevel)
        .Add("timeScale", &GameManager::timeScale)
        .Add("minCircleLineRadius", &GameManager::minCircleLineRadius)
        .Add("theme", &GameManager::theme);
}

// Returns the remembered controller while it is alive and otherwise searches the scene for one.
// The result may be null, before a scene is bound or when the scene has no controller, so callers
// must check it.
GameManager* GameManager::Instance() {
    if (instance != nullptr && !instance->IsDestroyed()) {
        return instance;
    }
    // Cleared before the search, so a failed search returns null and not the destroyed controller.
    instance = nullptr;
    if (!GameContext::IsBound()) {
        return nullptr;
    }
    if (auto found = GameContext::Scene().FindObjectOfType<GameManager>()) {
        instance = found.Get();
    }
    return instance;
}

// The level start time, the advert clock and the pause bookkeeping all use this one clock, so
// their differences can be compared.
float GameManager::Now() const { return static_cast<float>(GetScene().GetTime().RealTimeSinceStartup()); }

void GameManager::OnCreate() {
    // The first living controller keeps the shared slot; a later one still initialises itself but
    // does not replace it.
    if (instance == nullptr || instance->IsDestroyed()) {
        instance = this;
    }
    InitGame();
    InitLevelStat();
    InitDataForGame();
}

void GameManager::OnDestroy() {
    // Only the owner of the slot clears it, so destroying a second controller leaves the first one
    // reachable.
    if (instance == this) {
        instance = nullptr;
    }
    loseEUI.Reset();
    levelText.Reset();
    env.Reset();
    winEUI.Reset();
    winNoThankBtn.Reset();
    winExtraCoinUIE.Reset();
    levelTip.Reset();
}

void GameManager::InitGame() {
    // A count of zero means the level files have not been counted yet. Once they have, a newly
    // created controller keeps the current level and does not apply testLevel again.
    if (GameGlobalStatic::levelCount == 0) {
        GameGlobalStatic::InitData(testLevel);
    }
    InitCacheData();
}

void GameManager::InitCacheData() { GameGlobalStatic::InitCacheData(); }

void GameManager::InitLevelStat() {
    levelEventParams.Set("used_ink", std::string("0%"));
    levelEventParams.Set("spend_time", std::int32_t{0});
    levelEventParams.Set("used_tip", false);
    levelEventParams.Set("real_level", std::int32_t{0});
}

// The order matters. InitConfig supplies the theme number and the line flags that the build reads,
// InitTheme stores the colours that the build applies, and InitVars sets the start time from which
// the start event measures.
void GameManager::InitDataForGame() {
    ++levelStartCount;
    // Raised here and also when a reload begins, so one restart moves it from 5 to 6 and then to
    // 7. Win only compares for equality, so the size of the step does not matter.
    ++levelRun;
    InitConfig();
    InitTheme();
    InitLevel();
    InitVars();
    CurtainTakesPresses(false);
    InitCheckIfTip();
    StatLevelEvent("start");
}

void GameManager::InitConfig() {
    std::string error;
    auto config = LevelSource::Current().ReadConfig(error);
    if (!config) {
        // The level still starts, with the configuration's defaults.
        platform::Log::Error(error + "; playing the level with the default configuration");
        config = LevelConfig{};
    }
    initLineStatic = config->initLineStatic;
    finalLineStatic = config->finalLineStatic;
    initPlayerStatus = config->initPlayerStatus;
    levelTheme = config->theme;
}

void GameManager::InitTheme() {
    std::string error;
    // A theme number above 0 in the level's configuration wins over the controller's own. With
    // levelTheme 3 the asset is "ThemeConfigs/3"; with levelTheme 0 and theme 1 it is
    // "ThemeConfigs/1".
    const std::string name = "ThemeConfigs/" + std::to_string(levelTheme > 0 ? levelTheme : theme);
    auto config = platform::DataAsset::Load<ThemeConfig>(GameContext::Resources(), name, ThemeConfig::TYPE_NAME, error);
    if (!config) {
        // Without its theme the level keeps the colours of the last theme applied.
        platform::Log::Error(error + "; keeping the current colours");
        return;
    }
    GameGlobalStatic::InitThemeData(*config);
}

void GameManager::InitLevel() {
    if (!env) {
        platform::Log::Error("the level controller has no level root");
        levelPlayable = false;
        return;
    }
    // A level file that could not be read or built has said why already.
    bool built = true;
    // Only an empty root is filled; objects already under it are taken as the level and nothing is
    // imported.
    if (env->ChildCount() == 0) {
        built = GameGlobalStatic::ImportLevelData(*env);
    }
    // Whether the level can be played depends on finding a player object, whichever way the root
    // was filled.
    levelPlayable = static_cast<bool>(GetScene().FindWithTag(Constants::PLAYER));
    if (!levelPlayable && built) {
        platform::Log::Error(LevelSource::Current().SourceName() + " has no bird and cannot be played; restart or move on");
    }
}

void GameManager::InitVars() {
    if (levelText) {
        levelText->SetText("关卡 " + LevelSource::Current().Label());
    }
    GameGlobalStatic::gameState = GAME_STATE::BEGIN;
    // The factory may be absent, in which case the level starts without its drawing data being
    // reset.
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->InitLevelData();
    }
    startLevelTimeAt = Now();
}

void GameManager::InitCheckIfTip() {
    if (GameGlobalStatic::IsCurrLevelTiped()) {
        ShowTip();
    }
}

// Reuses a tip that already exists and otherwise builds one under the level root, so it is
// destroyed along with the level's other objects.
void GameManager::ShowTip() {
    if (levelTip) {
        levelTip->SetActive(true);
        return;
    }
    if (!env) {
        return;
    }
    const std::string name = LevelSource::Current().TipTemplate();
    if (name.empty() || !GameContext::Templates().Exists(name)) {
        return;  // a level without a tip picture shows nothing
    }
    std::string error;
    auto tmpl = GameContext::Templates().Load(name, error);
    // A template that fails to load and one that fails to instantiate both end as an empty
    // reference, with the reason in error, so one check covers both.
    Ref<SceneObject> tip = tmpl ? tmpl->InstantiateLocal(GetScene(), &env->GetObject(), error) : Ref<SceneObject>();
    if (!tip) {
        platform::Log::Warning(error);
        return;
    }
    levelTip = tip;
    levelTip->SetName(std::string(Constants::LEVEL_TIP));
    UpdateTipColor();
}

// A tip made of several parts has only its direct children painted; a tip without children is
// painted itself.
void GameManager::UpdateTipColor() {
    if (!levelTip) {
        return;
    }
    auto paint = [](SceneObject& object) {
        if (auto sprite = object.GetComponent<platform::SpriteRenderer>()) {
            sprite->SetColor(GameGlobalStatic::drawingColor);
        }
    };
    if (levelTip->Children().empty()) {
        paint(*levelTip);
        return;
    }
    for (const auto& child : levelTip->Children()) {
        paint(*child);
    }
}

void GameManager::HideTip() {
    if (levelTip && levelTip->ActiveSelf()) {
        // The tip is only switched off, so ShowTip can bring the same object back without loading
        // it again.
        levelTip->SetActive(false);
    }
}

void GameManager::RescanPathGraph() {
    if (auto* graph = GetScene().GetSystem<platform::PathGraph>(); graph != nullptr && graph->IsActive()) {
        graph->ScanAsync();
    }
}

void GameManager::ShowCurtain(bool animated) {
    // Presses are blocked before the curtain starts to appear, so none reaches the level during
    // the animation.
    CurtainTakesPresses(true);
    Show(loseEUI, animated);
}

// The curtain takes presses while the level behind it is torn down; once the
// new level is built it lets them through as it fades, so that a stroke begun
// then is drawn instead of lost.
void GameManager::CurtainTakesPresses(bool takes) {
    if (!loseEUI) {
        return;
    }
    if (auto group = loseEUI->GetObject().GetComponent<platform::CanvasGroup>()) {
        group->blocksRaycasts = takes;
    }
}

// Starts the level's motion once the first stroke exists. The bodies are released without waiting
// for the path scan to finish.
void GameManager::DoAfterFirstDrawed() {
    RescanPathGraph();
    GameGlobalStatic::EnableDynamicObj();
    GetScene().GetTime().SetTimeScale(timeScale);
}

void GameManager::RestartGame(bool delay) {
    // The state changes at once, while the reload may still be waiting; InitVars sets it back to
    // BEGIN when the new level is ready.
    GameGlobalStatic::gameState = GAME_STATE::END;
    ShowCurtain(delay);
    StartRoutine(DelAndLoadScene(delay));
}

platform::Routine GameManager::DelAndLoadScene(bool delay) {
    ++levelRun;  // the level being played is over from here on
    if (delay) {
        co_await platform::WaitSeconds(0.2);
    }
    if (env) {
        // Only the children go. The root stays, so env remains usable for the next build.
        for (const auto& child : env->GetObject().Children()) {
            GetScene().Destroy(*child);
        }
    }
    // Destroy is deferred, and InitLevel imports only into an empty root. Building before the old
    // children are gone would leave the new level unbuilt.
    co_await platform::WaitEndOfFrame();
    InitDataForGame();
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->InitTipCoroutine();
    }
    // The earlier scan described the old obstacles, so the graph is scanned again for the new
    // ones.
    RescanPathGraph();
}

// Reloads like RestartGame, but neither sets the END state nor raises the curtain.
void GameManager::GenNewLevelData(bool delay) { StartRoutine(DelAndLoadScene(delay)); }

void GameManager::BeginWin() { StartRoutine(Win()); }

platform::Routine GameManager::Win() {
    // Copied before the wait, so the comparison afterwards shows whether the same run is still
    // being played.
    const int run = levelRun;
    co_await platform::WaitSeconds(0.5);
    if (levelRun != run) {
        // Lost (a final line in a bound) or restarted while the win waited: no
        // pay, no advance and no win panel over the level played now.
        co_return;
    }
    // A level won before (replayed from the level select) pays nothing again,
    // and offers no extra-coin advert either.
    // A player level is no level of the game: it pays nothing and moves no progress.
    const bool paysNothing =
        LevelSource::Current().IsPlayerLevel() || GameGlobalStatic::IsLevelWon(GameGlobalStatic::currentLevel);
    // Must be settled before SaveWin marks the level as won, or a first win would look like a
    // replay and pay nothing. SaveWin and the label both read this value.
    lastWinCoins = paysNothing ? 0 : Constants::BONUS_COMPLETED_LEVEL;
    if (winEUI) {
        if (SceneObject* count = FindDescendant(winEUI->GetObject(), Constants::COUNT)) {
            if (auto label = count->GetComponent<platform::Text>()) {
                label->SetText("+" + std::to_string(lastWinCoins));
            }
        }
    }
    // Hidden for this win only; ToNextLevel shows the element again for the next one.
    if (lastWinCoins == 0) {
        Hide(winExtraCoinUIE, false);
    }
    Show(winEUI, true);
    Show(winNoThankBtn, true);
    SaveWin();
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->DoStopAllCorcoutines();
    }
    ++winCount;
    StatLevelEvent("win");
}

// One save for the whole win, so a killed game keeps all of it or none of it and
// a level never pays twice.
void GameManager::SaveWin() {
    if (LevelSource::Current().IsPlayerLevel()) {
        return;
    }
    platform::Prefs& prefs = GameContext::Prefs();
    // The writes below, including those made inside AddCoin and MarkLevelWon, join this batch and
    // are stored by the Commit at the end.
    platform::PrefsBatch save(prefs);
    if (lastWinCoins > 0) {
        GameGlobalStatic::AddCoin(lastWinCoins);
    }
    // Has to come before currentLevel moves on, so that the mark goes to the level just won.
    GameGlobalStatic::MarkLevelWon(GameGlobalStatic::currentLevel);
    prefs.DeleteKey(std::string(Constants::CACHE_TIP_PREFIX) + std::to_string(GameGlobalStatic::RealLevel()));
    // The saved level is the furthest reached: winning a replayed earlier
    // level plays the one after it but keeps the player's place.
    const int furthest = GameGlobalStatic::FurthestLevel();
    GameGlobalStatic::currentLevel = GameGlobalStatic::SaturatedAdd(GameGlobalStatic::currentLevel, 1);
    // With 12 as the furthest level, winning a replayed level 5 plays 6 next and still saves 12;
    // winning level 12 itself plays and saves 13.
    const int saved = std::max(furthest, GameGlobalStatic::currentLevel);
    prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, saved);
    // This key follows the level played next, not the furthest one: after the replayed level 5 it
    // holds the real level for 6.
    prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY,
                 GameGlobalStatic::RealLevelOf(GameGlobalStatic::currentLevel, GameGlobalStatic::levelCount));
    save.Commit();
}

// SaveWin has already advanced the current level, so this only chooses the source, swaps the
// panels and reloads.
void GameManager::ToNextLevel(bool delay) {
    if (LevelSource::Current().IsPlayerLevel() &&
        LevelSource::Current().WhatAfterWin() == LevelSource::AfterWin::BackToGame) {
        LevelSource::Use(LevelSource::Content());  // the saved level of the game, which the win left alone
    }
    ShowCurtain(delay);
    Hide(winEUI, true);
    Hide(winNoThankBtn, true);
    Show(winExtraCoinUIE, true);
    StartRoutine(DelAndLoadScene(delay));
}

void GameManager::Lose() {
    ++loseCount;
    // Reported before the restart, because the reload resets the start time and the drawing data
    // that the report reads.
    StatLevelEvent("lose");
    const bool shown = ShowForceAd();
    // When an advert was started, the level reloads without the curtain animation or the 0.2
    // second wait; otherwise it takes both.
    RestartGame(!shown);
}

bool GameManager::ShowForceAd() {
    // Levels up to and including BEGIN_AD_LEVEL show no forced advert. Leaving here also sends no
    // "force_ad" event, so that event counts only the losses at which an advert was due.
    if (GameGlobalStatic::currentLevel <= Constants::BEGIN_AD_LEVEL || !GameGlobalStatic::IsRearchForceAdTime()) {
        return false;
    }
    platform::AdService* ads = GameContext::Ads();
    const bool ready = ads != nullptr && ads->IsReady(GameGlobalStatic::forcePlacementId);
    if (ready) {
        if (DotLineFactory* factory = DotLineFactory::Instance()) {
            factory->canShowTip = false;
        }
        // The interval restarts when the advert is requested. If none is ready the clock is left
        // alone, so the next loss can try again.
        GameGlobalStatic::forceAdTimeAt = Now();
        StartRoutine(GameGlobalStatic::ShowAd(GameGlobalStatic::forcePlacementId));
    }
    NimboAnalytics::Params params;
    params.Set("isReady", ready);
    NimboAnalytics::Custom("force_ad", &params);
    return ready;
}

// Refreshes all four values just before a report. Without a drawing factory the ink reads "0%".
void GameManager::UpdateLevelEventParams() {
    DotLineFactory* factory = DotLineFactory::Instance();
    levelEventParams.Set("used_ink", InkText(factory ? factory->GetUsedInkPercent() : 0.0f));
    levelEventParams.Set("spend_time", static_cast<float>(SecondsSinceLevelStart(Now())));
    levelEventParams.Set("used_tip", GameGlobalStatic::IsCurrLevelTiped());
    levelEventParams.Set("real_level", GameGlobalStatic::RealLevel());
}

void GameManager::StatLevelEvent(const std::string& overType) {
    if (LevelSource::Current().IsPlayerLevel()) {
        return;  // its plays would count as plays of the display level
    }
    UpdateLevelEventParams();
    // The start event carries only the level number. Any type other than "start" and "win" is
    // reported as a failure, so a new type needs its own branch.
    if (overType == "start") {
        NimboAnalytics::LevelStart(GameGlobalStatic::currentLevel);
    } else if (overType == "win") {
        NimboAnalytics::LevelComplete(GameGlobalStatic::currentLevel, levelEventParams);
    } else {
        NimboAnalytics::LevelFail(GameGlobalStatic::currentLevel, levelEventParams);
    }
}

void GameManager::StatLevelEventCustom(const std::string& eventType) {
    DotLineFactory* factory = DotLineFactory::Instance();
    // Uses its own parameter set, so a custom event leaves the values kept for level events
    // untouched.
    NimboAnalytics::Params params;
    params.Set("used_ink", InkText(factory ? factory->GetUsedInkPercent() : 0.0f));
    params.Set("spend_time", static_cast<float>(SecondsSinceLevelStart(Now())));
    params.Set("used_tip", GameGlobalStatic::IsCurrLevelTiped());
    params.Set("show_level", GameGlobalStatic::currentLevel);
    params.Set("real_level", GameGlobalStatic::RealLevel());
    NimboAnalytics::Custom(eventType, &params);
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) {
        // Time spent in the background does not count towards the forced advert. If the clock
        // started at 100 and the pause comes at 130, 30 is kept; on return at 500 the start moves
        // to 470, so again 30 have passed.
        hasGoneTime = Now() - GameGlobalStatic::forceAdTimeAt;
    } else {
        GameGlobalStatic::forceAdTimeAt = Now() - hasGoneTime;
    }
}

void GameManager::OnApplicationQuit() {
    StatLevelEventCustom("quit");
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->StopBGMusic();
    }
}

}  // namespace inkloop
