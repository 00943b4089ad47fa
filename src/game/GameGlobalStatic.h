#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/GameState.h"
#include "game/StorePencilConfig.h"
#include "game/ThemeConfig.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace inkloop::platform {
class Transform;
}

namespace inkloop {

// The first-use values of the state GameGlobalStatic shares, written once:
// its fields start from them and ResetDefaults puts them back.
struct GameGlobalDefaults {
    int currentLevel = 1;  // display level
    GAME_STATE gameState = GAME_STATE::BEGIN;
    int levelCount = 0;
    int currentPencil = 1;
    int currentBird = 1;
    platform::Color drawingColor{};
    platform::Color drawColor{};
    platform::Color transparentLineColor{};
    std::vector<std::string> purchasedPencils{};
    std::vector<std::string> purchasedBirds{};
    int coin = 0;
    float forceAdTimeAt = 0.0f;
    float viewHalfHeight = 0.0f;
    float viewHalfWidth = 0.0f;
    std::vector<std::string> playerColliders = {"Dot", "Line", "Obstacle", "MovingPlatform"};
    int todayLimitRewardedCount = 3;
    std::string forcePlacementId = "video";
    std::string winExtraCoinPlacementId = "rewardedVideo";
    std::string tipPlacementId = "LevelTip";
    std::string limitCountRewardedPlacementId = "StoreLimitCountRewarded";
    std::string popLimitCountRewardedPlacementId = "StorePopLimitCountRewarded";
    bool musicOn = false;
    bool soundOn = false;
    bool vibrationOn = false;
    platform::Color bgColor{};
    platform::Color obstacleStaticColor{};
    platform::Color obstacleDynamicColor{};
    platform::Color disableColor{};
};

// The state shared by the whole run: level numbers, game state, the chosen
// pencil and bird, owned items, coins, the forced-advert clock, the visible
// world's size, the theme colours and the settings. Never instantiated. Every
// change of saved progress is written to the preferences at once.
class GameGlobalStatic final {
public:
    GameGlobalStatic() = delete;

    static inline int currentLevel = GameGlobalDefaults{}.currentLevel;
    static inline GAME_STATE gameState = GameGlobalDefaults{}.gameState;
    static inline int levelCount = GameGlobalDefaults{}.levelCount;
    static inline int currentPencil = GameGlobalDefaults{}.currentPencil;
    static inline int currentBird = GameGlobalDefaults{}.currentBird;
    static inline platform::Color drawingColor = GameGlobalDefaults{}.drawingColor;
    static inline platform::Color drawColor = GameGlobalDefaults{}.drawColor;
    static inline platform::Color transparentLineColor = GameGlobalDefaults{}.transparentLineColor;
    static inline std::vector<std::string> purchasedPencils = GameGlobalDefaults{}.purchasedPencils;
    static inline std::vector<std::string> purchasedBirds = GameGlobalDefaults{}.purchasedBirds;
    static inline int coin = GameGlobalDefaults{}.coin;
    static inline float forceAdTimeAt = GameGlobalDefaults{}.forceAdTimeAt;
    static inline float viewHalfHeight = GameGlobalDefaults{}.viewHalfHeight;
    static inline float viewHalfWidth = GameGlobalDefaults{}.viewHalfWidth;
    static inline std::vector<std::string> playerColliders = GameGlobalDefaults{}.playerColliders;
    static inline int todayLimitRewardedCount = GameGlobalDefaults{}.todayLimitRewardedCount;
    static inline std::string forcePlacementId = GameGlobalDefaults{}.forcePlacementId;
    static inline std::string winExtraCoinPlacementId = GameGlobalDefaults{}.winExtraCoinPlacementId;
    static inline std::string tipPlacementId = GameGlobalDefaults{}.tipPlacementId;
    static inline std::string limitCountRewardedPlacementId = GameGlobalDefaults{}.limitCountRewardedPlacementId;
    static inline std::string popLimitCountRewardedPlacementId = GameGlobalDefaults{}.popLimitCountRewardedPlacementId;
    static inline bool musicOn = GameGlobalDefaults{}.musicOn;
    static inline bool soundOn = GameGlobalDefaults{}.soundOn;
    static inline bool vibrationOn = GameGlobalDefaults{}.vibrationOn;

    // Puts every field back to its first-use default (a new run, or a test).
    static void ResetDefaults();

    // Properties.
    [[nodiscard]] static int RealLevel();
    [[nodiscard]] static std::string GetCurrPlayerName();
    [[nodiscard]] static bool IsRearchForceAdTime();
    [[nodiscard]] static bool IsTipReady();
    // The real level (level file) that a display level plays.
    [[nodiscard]] static int RealLevelOf(int displayLevel, int fileCount);
    // value + amount held inside the range of int: coins and levels stop at the
    // limit instead of wrapping to a negative number.
    [[nodiscard]] static int SaturatedAdd(int value, int amount);

    // Saved progress.
    static void InitCacheData();
    static void InitCachePencil();
    static void InitCacheBird();
    static void UpdateDrawColor();
    static void UpdateLineColor();
    static void UpdateBird();
    static void AddCoin(int count);
    static void BuyPencil(const std::string& pencilAt);
    static void BuyBird(const std::string& birdAt);
    static void UpdateCurrUsedPencil(const std::string& pencilAt);
    static void UpdateCurrUsedBird(const std::string& birdAt);
    [[nodiscard]] static bool IsCurrLevelTiped();
    [[nodiscard]] static int TheDayStoreUnLookedAdCount();
    [[nodiscard]] static bool IsRearchStoreRewardAdLimit();
    [[nodiscard]] static bool IsInView(platform::Vec2 point);
    // The furthest display level reached: the saved one, which replaying an
    // earlier level (the level select) leaves where it is.
    [[nodiscard]] static int FurthestLevel();
    [[nodiscard]] static bool IsLevelWon(int displayLevel);
    // Adds the display level to the stored won levels (join the win's batch).
    static void MarkLevelWon(int displayLevel);

    // Level building.
    static void InitData(int level);
    static void InitLevels();
    static void InitCurrentLevel(int level);
    static void InitThemeData(const ThemeConfig& themeConfig);
    // Builds the current level (LevelSource: the level file of RealLevel, or a
    // player's file) under the level root; false when the file is missing or
    // malformed (logged; nothing is placed then).
    static bool ImportLevelData(platform::Transform& mountParent);
    static void InitColors();
    static void InitBg();
    static void InitObstacleStatics();
    static void InitObstacleDynamics();
    static void InitDisabled();
    static void EnableDynamicObj();

    // The advert routine: waits for the end of the frame, pauses the music and
    // asks the service to show the placement.
    static platform::Routine ShowAd(std::string placementId);

    // The purchase lists as stored: split at every ",", empty entries kept, then "1".
    [[nodiscard]] static std::vector<std::string> SplitPurchased(std::string_view stored);
    [[nodiscard]] static std::string JoinPurchased(const std::vector<std::string>& items);

private:
    static inline platform::Color bgColor = GameGlobalDefaults{}.bgColor;
    static inline platform::Color obstacleStaticColor = GameGlobalDefaults{}.obstacleStaticColor;
    static inline platform::Color obstacleDynamicColor = GameGlobalDefaults{}.obstacleDynamicColor;
    static inline platform::Color disableColor = GameGlobalDefaults{}.disableColor;
    static inline int dotLayer = -1;

    static void ColorTagged(std::string_view tag, platform::Color color);
};

}  // namespace inkloop
