/*
 * Keeps the player's progress, choices and colours as static state and in step with the saved
 * preferences. InitCacheData loads coins, pencil and bird, and the methods that buy, choose or add
 * change the static value and save it. A change of pencil goes through UpdateDrawColor, which
 * loads its colours and passes them on to the dots, the tip and the line factory. GameContext must
 * be bound before anything that reads preferences, the scene or resources.
 */
#include "game/GameGlobalStatic.h"

#include "drawing/DotLineFactory.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "game/LevelSource.h"
#include "game/WonLevels.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AdService.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"

#include <algorithm>
#include <limits>

namespace inkloop {

using platform::Color;
using platform::Ref;
using platform::SceneObject;

// Static values outlive a game session, so each is copied back from a fresh set of defaults. A
// field added to the defaults needs a line here too, or it keeps its value from the session
// before.
void GameGlobalStatic::ResetDefaults() {
    const GameGlobalDefaults first;
    currentLevel = first.currentLevel;
    gameState = first.gameState;
    levelCount = first.levelCount;
    currentPencil = first.currentPencil;
    currentBird = first.currentBird;
    drawingColor = first.drawingColor;
    drawColor = first.drawColor;
    transparentLineColor = first.transparentLineColor;
    purchasedPencils = first.purchasedPencils;
    purchasedBirds = first.purchasedBirds;
    coin = first.coin;
    forceAdTimeAt = first.forceAdTimeAt;
    viewHalfHeight = first.viewHalfHeight;
    viewHalfWidth = first.viewHalfWidth;
    playerColliders = first.playerColliders;
    todayLimitRewardedCount = first.todayLimitRewardedCount;
    forcePlacementId = first.forcePlacementId;
    winExtraCoinPlacementId = first.winExtraCoinPlacementId;
    tipPlacementId = first.tipPlacementId;
    limitCountRewardedPlacementId = first.limitCountRewardedPlacementId;
    popLimitCountRewardedPlacementId = first.popLimitCountRewardedPlacementId;
    musicOn = first.musicOn;
    soundOn = first.soundOn;
    vibrationOn = first.vibrationOn;
    bgColor = first.bgColor;
    obstacleStaticColor = first.obstacleStaticColor;
    obstacleDynamicColor = first.obstacleDynamicColor;
    disableColor = first.disableColor;
    // Not a default: the layer number once the layers are known.
    dotLayer = platform::Layers::NameToLayer(Constants::DOT);
}

int GameGlobalStatic::RealLevelOf(int displayLevel, int fileCount) {
    // C++ division truncates toward zero and % keeps the dividend's sign, as the rule wants.
    const int remainder = fileCount == 0 ? displayLevel : displayLevel % fileCount;
    // Levels go round once the files run out. With 30 files, level 30 leaves 0 and gives 30, 31
    // gives 1 and 65 gives 5; a negative level gives 30. With no files the level is its own
    // remainder, which avoids a division by zero.
    return remainder > 0 ? remainder : fileCount;
}

// Adds in a wider type, so the sum cannot overflow before it is clamped: the largest int plus 50
// stays the largest int.
int GameGlobalStatic::SaturatedAdd(int value, int amount) {
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int GameGlobalStatic::RealLevel() {
    return GameContext::Prefs().GetInt(Constants::CURRENT_LEVEL_CACHE_KEY, 1);
}

std::string GameGlobalStatic::GetCurrPlayerName() {
    return std::string(Constants::BIRD_PREFIX) + std::to_string(currentBird);
}

bool GameGlobalStatic::IsRearchForceAdTime() {
    const double now = GameContext::Scene().GetTime().RealTimeSinceStartup();
    // Strictly more than the interval: at exactly 90 seconds the answer is still false. Both times
    // are seconds since startup.
    return static_cast<float>(now) - forceAdTimeAt > static_cast<float>(Constants::AD_INTERVAL_SECONDS);
}

bool GameGlobalStatic::IsTipReady() {
    platform::AdService* ads = GameContext::Ads();
    return ads != nullptr && ads->IsReady(tipPlacementId);
}

// Splits at each comma and keeps empty items, so empty text gives one empty item. "2,3" becomes 2,
// 3, 1, and a stored "2,3,1" holds 1 twice; the list therefore tells whether an item is owned, not
// how many are.
std::vector<std::string> GameGlobalStatic::SplitPurchased(std::string_view stored) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = stored.find(',', start);
        items.emplace_back(stored.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // Pencil 1 and bird 1 are always owned.
    items.emplace_back("1");
    return items;
}

std::string GameGlobalStatic::JoinPurchased(const std::vector<std::string>& items) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            joined += ',';
        }
        joined += items[i];
    }
    return joined;
}

void GameGlobalStatic::InitCacheData() {
    coin = GameContext::Prefs().GetInt(Constants::MY_COIN, 0);
    InitCachePencil();
    InitCacheBird();
    // Comes after InitCachePencil, because it loads the configuration of currentPencil.
    UpdateDrawColor();
}

void GameGlobalStatic::InitCachePencil() {
    platform::Prefs& prefs = GameContext::Prefs();
    currentPencil = prefs.GetInt(Constants::CURRENT_PENCIL_INDEX_CACHE, 1);
    purchasedPencils = SplitPurchased(prefs.GetString(Constants::PURCHASED_PENCILS, ""));
}

void GameGlobalStatic::InitCacheBird() {
    platform::Prefs& prefs = GameContext::Prefs();
    currentBird = prefs.GetInt(Constants::CURRENT_BIRD_INDEX_CACHE, 1);
    purchasedBirds = SplitPurchased(prefs.GetString(Constants::PURCHASED_BIRDS, ""));
}

void GameGlobalStatic::UpdateDrawColor() {
    std::string error;
    const std::string name = "PencilConfigs/" + std::to_string(currentPencil);
    auto asset = platform::DataAsset::Load<StorePencilConfig>(GameContext::Resources(), name,
                                                              StorePencilConfig::TYPE_NAME, error);
    // Pencil 1 is not tried a second time, since it is itself the fallback.
    if (!asset && currentPencil != 1) {
        // A pencil whose asset is gone (content changed under saved progress) falls back to pencil 1.
        platform::Log::Warning(error + "; using pencil 1");
        asset = platform::DataAsset::Load<StorePencilConfig>(GameContext::Resources(), "PencilConfigs/1",
                                                             StorePencilConfig::TYPE_NAME, error);
    }
    if (!asset) {
        platform::Log::Error(error);
        // The colours stay as they were, and neither the dots nor the factory are told of a
        // change.
        return;
    }
    drawColor = asset->drawColor;
    // The same colour at zero opacity, so a fade between the two changes only the alpha.
    transparentLineColor = asset->drawColor.WithAlpha(0.0f);
    drawingColor = asset->drawingColor;
    // Repaints from the colours just set, so it must follow the assignments above.
    UpdateLineColor();
    // The manager and the factory may not exist yet, so the colours can be loaded without them.
    if (GameManager* manager = GameManager::Instance()) {
        manager->UpdateTipColor();
    }
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->UpdateCurrPencil(*asset);
    }
}

void GameGlobalStatic::UpdateLineColor() {
    for (auto& dot : GameContext::Scene().FindAllWithTag(Constants::DOT)) {
        if (auto sprite = dot->GetComponent<platform::SpriteRenderer>()) {
            // The tag alone does not decide: a tagged dot on the Dot layer takes drawColor, and
            // one on another layer takes drawingColor.
            sprite->SetColor(dot->Layer() == dotLayer ? drawColor : drawingColor);
        }
    }
}

void GameGlobalStatic::UpdateBird() {
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->UpdateBird();
    }
}

int GameGlobalStatic::FurthestLevel() {
    // The level being played may be ahead of the saved one or, on a replay of an old level, behind
    // it.
    return std::max(currentLevel, GameContext::Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 1));
}

bool GameGlobalStatic::IsLevelWon(int displayLevel) {
    return WonLevels::Parse(GameContext::Prefs().GetString(Constants::WON_LEVELS_CACHE_KEY, "")).Contains(displayLevel);
}

// Reads the saved set again, adds the level and writes the whole text back, so there is no copy in
// memory to keep in step.
void GameGlobalStatic::MarkLevelWon(int displayLevel) {
    platform::Prefs& prefs = GameContext::Prefs();
    WonLevels won = WonLevels::Parse(prefs.GetString(Constants::WON_LEVELS_CACHE_KEY, ""));
    won.Add(displayLevel);
    prefs.SetString(Constants::WON_LEVELS_CACHE_KEY, won.ToText());
}

void GameGlobalStatic::AddCoin(int count) {
    coin = SaturatedAdd(coin, count);
    // Saves the clamped sum, so the saved amount and the one in memory agree.
    GameContext::Prefs().SetInt(Constants::MY_COIN, coin);
}

void GameGlobalStatic::BuyPencil(const std::string& pencilAt) {
    // The choice and the owned list are saved together; the store's price joins them.
    platform::PrefsBatch save(GameContext::Prefs());
    // Text that is not a number throws from stoi in this call, before the owned list has changed.
    UpdateCurrUsedPencil(pencilAt);
    purchasedPencils.push_back(pencilAt);
    GameContext::Prefs().SetString(Constants::PURCHASED_PENCILS, JoinPurchased(purchasedPencils));
}

void GameGlobalStatic::BuyBird(const std::string& birdAt) {
    // Lives until the method returns, so the chosen bird and the owned list are both written
    // inside the batch.
    platform::PrefsBatch save(GameContext::Prefs());
    UpdateCurrUsedBird(birdAt);
    purchasedBirds.push_back(birdAt);
    GameContext::Prefs().SetString(Constants::PURCHASED_BIRDS, JoinPurchased(purchasedBirds));
}

void GameGlobalStatic::UpdateCurrUsedPencil(const std::string& pencilAt) {
    currentPencil = std::stoi(pencilAt);
    // Needs the new currentPencil. If that pencil's file does not load, the colours come from
    // pencil 1, but the chosen number is still the one saved below.
    UpdateDrawColor();
    GameContext::Prefs().SetInt(Constants::CURRENT_PENCIL_INDEX_CACHE, currentPencil);
}

void GameGlobalStatic::UpdateCurrUsedBird(const std::string& birdAt) {
    currentBird = std::stoi(birdAt);
    // Runs after currentBird is set, so GetCurrPlayerName already names the new bird while the
    // factory updates.
    UpdateBird();
    GameContext::Prefs().SetInt(Constants::CURRENT_BIRD_INDEX_CACHE, currentBird);
}

bool GameGlobalStatic::IsCurrLevelTiped() {
    if (LevelSource::Current().IsPlayerLevel()) {
        // A player level has no tip: nothing to unlock with an advert, no button to pulse.
        return true;
    }
    for (int level : Constants::TipLevels) {
        if (level == currentLevel) {
            return true;
        }
    }
    // The list above holds display levels, but the saved mark goes by the real level. With 30
    // files, a tip unlocked on level 7 is therefore also there when the same file returns as level
    // 37.
    const std::string key = std::string(Constants::CACHE_TIP_PREFIX) + std::to_string(RealLevel());
    return GameContext::Prefs().GetInt(key, 0) == 1;
}

int GameGlobalStatic::TheDayStoreUnLookedAdCount() {
    const std::string key = std::string(Constants::CACHE_DAY_STORE_AD_PREFIX) + GameContext::Today();
    // The stored number is what is left for today, not what was used; a day without an entry
    // starts with the full allowance.
    return GameContext::Prefs().GetInt(key, todayLimitRewardedCount);
}

bool GameGlobalStatic::IsRearchStoreRewardAdLimit() { return TheDayStoreUnLookedAdCount() <= 0; }

bool GameGlobalStatic::IsInView(platform::Vec2 point) {
    // The view is centred on the origin, and a point exactly on its edge counts as outside.
    return std::fabs(point.x) < viewHalfWidth && std::fabs(point.y) < viewHalfHeight;
}

// Takes the id by value, because the coroutine goes on after its caller has moved on and a
// reference could then point to a string that is gone.
platform::Routine GameGlobalStatic::ShowAd(std::string placementId) {
    co_await platform::WaitEndOfFrame();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PauseBGMusic();
    }
    if (platform::AdService* ads = GameContext::Ads()) {
        ads->Show(placementId);
    }
}

// An object with both renderers has only its sprite coloured; one with neither is passed over.
void GameGlobalStatic::ColorTagged(std::string_view tag, Color color) {
    for (auto& object : GameContext::Scene().FindAllWithTag(tag)) {
        if (auto sprite = object->GetComponent<platform::SpriteRenderer>()) {
            sprite->SetColor(color);
        } else if (auto shape = object->GetComponent<platform::ShapeRenderer>()) {
            shape->SetColor(color);
        }
    }
}

}  // namespace inkloop
