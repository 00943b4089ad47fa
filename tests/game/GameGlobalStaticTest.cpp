/*
 * Exercises the state that the game shares through static members: level numbering, purchases,
 * coins, advert limits, tips and view bounds. The fixture binds a real preferences store in a
 * scratch folder, and the tests compare the static members with what that store holds. Because
 * static members outlive a test, each fixture test starts from ResetDefaults. A later run is
 * played out by reopening the store, resetting the statics and loading them again with
 * InitCacheData.
 */
#include "game/GameGlobalStatic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "game/Constants.h"
#include "game/GameContext.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/Scene.h"
#include "platform/storage/Prefs.h"

using namespace inkloop;
namespace fs = std::filesystem;

// Numbers past the last file wrap to the first: 41 of 40 plays 1, and 12 of 10 plays 2. This is
// not a plain remainder: 80 of 40 gives 40, not 0, and anything below 1 gives the last file, so -3
// of 40 is 40 and not 37. With no files the number stays as it is, but never below 0.
TEST(GameGlobalStaticRealLevel, FoldsTheDisplayLevelIntoTheLevelFiles) {
    struct Case {
        int display;
        int files;
        int real;
    };
    const Case cases[] = {
        {1, 40, 1}, {40, 40, 40}, {41, 40, 1}, {80, 40, 40}, {81, 40, 1}, {0, 40, 40}, {-3, 40, 40},
        {12, 10, 2}, {5, 0, 5},   {0, 0, 0},   {-2, 0, 0},   {1, 1, 1},   {7, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameGlobalStatic::RealLevelOf(c.display, c.files), c.real) << c.display << " of " << c.files;
    }
}

namespace {

// The members are built in the order they stand: resources needs dir, and templates needs
// resources.
struct StateFixture : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("inkloop-state-" + std::to_string(::getpid()));
    platform::Scene scene;
    std::unique_ptr<platform::Prefs> prefs;
    platform::Resources resources{dir / "res"};
    platform::TemplateLibrary templates{resources};
    // The bound services read this through a lambda at each call, so a test changes the day by
    // assigning here, without binding again.
    std::string today = "12/23/2026";

    void SetUp() override {
        fs::create_directories(dir / "res/PencilConfigs");
        for (int pencil = 1; pencil <= 3; ++pencil) {
            // The blue channel carries the pencil's number, so a colour read back tells which file
            // it came from.
            std::ofstream(dir / "res/PencilConfigs" / (std::to_string(pencil) + ".xml"))
                << "<StorePencilConfig drawColor=\"0 0 " << pencil << " 1\" drawingColor=\"1 0 0 0.5\"/>";
        }
        Rebind();
        // Clears what an earlier test in this process left in the static members.
        GameGlobalStatic::ResetDefaults();
    }
    // The context holds a bare pointer to prefs, so it is unbound before the store is destroyed;
    // the folder goes last.
    void TearDown() override {
        GameContext::Unbind();
        prefs.reset();
        fs::remove_all(dir);
    }
    // A new run: the store is opened again from the same file.
    void Rebind() {
        // The old store must be closed first: make_unique alone would open the second while the
        // first still stood. Until Bind runs below, the context still points at the destroyed
        // store.
        prefs.reset();
        prefs = std::make_unique<platform::Prefs>(dir / "data");
        GameContext::Services services;
        services.scene = &scene;
        services.prefs = prefs.get();
        services.resources = &resources;
        services.templates = &templates;
        services.today = [this] { return today; };
        GameContext::Bind(services);
    }
};

}  // namespace

// The list is stored joined by commas, with a comma in front. InitCacheData appends pencil 1 at
// every start without looking for it, so the second run holds 1 twice, and the next purchase
// writes both back.
TEST_F(StateFixture, PurchaseListsKeepTheirStoredEncoding) {
    GameGlobalStatic::InitCacheData();
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    EXPECT_EQ(GameGlobalStatic::currentPencil, 1);
    EXPECT_EQ(GameGlobalStatic::currentBird, 1);
    EXPECT_EQ(GameGlobalStatic::purchasedPencils, (std::vector<std::string>{"", "1"}));
    EXPECT_EQ(GameGlobalStatic::purchasedBirds, (std::vector<std::string>{"", "1"}));

    GameGlobalStatic::BuyPencil("3");
    EXPECT_EQ(prefs->GetString(Constants::PURCHASED_PENCILS), ",1,3");
    EXPECT_EQ(GameGlobalStatic::currentPencil, 3);
    EXPECT_EQ(prefs->GetInt(Constants::CURRENT_PENCIL_INDEX_CACHE), 3);
    EXPECT_EQ(GameGlobalStatic::drawColor, (platform::Color{0, 0, 3, 1}));
    // The line colour is drawColor with its alpha set to 0; the file's drawingColor plays no part
    // in it.
    EXPECT_EQ(GameGlobalStatic::transparentLineColor, (platform::Color{0, 0, 3, 0}));

    Rebind();
    // With the statics cleared, pencil 3 can only come back from the store.
    GameGlobalStatic::ResetDefaults();
    GameGlobalStatic::InitCacheData();
    EXPECT_EQ(GameGlobalStatic::purchasedPencils, (std::vector<std::string>{"", "1", "3", "1"}));
    EXPECT_EQ(GameGlobalStatic::currentPencil, 3);
    GameGlobalStatic::BuyPencil("2");
    EXPECT_EQ(prefs->GetString(Constants::PURCHASED_PENCILS), ",1,3,1,2");
}

TEST_F(StateFixture, CoinsAreStoredAtOnce) {
    GameGlobalStatic::AddCoin(50);
    GameGlobalStatic::AddCoin(-20);
    EXPECT_EQ(prefs->GetInt(Constants::MY_COIN), 30);
    GameGlobalStatic::AddCoin(-GameGlobalStatic::coin);
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt(Constants::MY_COIN, -1), 0);

    // A balance near the limit stops there rather than wrapping to a negative number.
    GameGlobalStatic::AddCoin(std::numeric_limits<int>::max() - 10);
    GameGlobalStatic::AddCoin(50);
    EXPECT_EQ(GameGlobalStatic::coin, std::numeric_limits<int>::max());
    EXPECT_EQ(prefs->GetInt(Constants::MY_COIN), std::numeric_limits<int>::max());
}

// The value under a day's key is the number of videos left, not watched, and a missing key counts
// as 3. The loop takes it from 3 to 0, which is the limit; a new date makes a new key and so
// starts at 3 again.
TEST_F(StateFixture, DailyStoreVideosCountPerLocalDay) {
    EXPECT_EQ(GameGlobalStatic::TheDayStoreUnLookedAdCount(), 3);
    EXPECT_FALSE(GameGlobalStatic::IsRearchStoreRewardAdLimit());
    const std::string key = std::string(Constants::CACHE_DAY_STORE_AD_PREFIX) + today;
    for (int watched = 0; watched < 3; ++watched) {
        prefs->SetInt(key, GameGlobalStatic::TheDayStoreUnLookedAdCount() - 1);
    }
    EXPECT_EQ(GameGlobalStatic::TheDayStoreUnLookedAdCount(), 0);
    EXPECT_TRUE(GameGlobalStatic::IsRearchStoreRewardAdLimit());
    today = "12/24/2026";
    EXPECT_EQ(GameGlobalStatic::TheDayStoreUnLookedAdCount(), 3);
    EXPECT_TRUE(prefs->HasKey(key)) << "keys of past days stay";
}

TEST_F(StateFixture, ForcedAdvertClockIsStrictlyPastNinetySeconds) {
    GameGlobalStatic::forceAdTimeAt = 10.0f;
    // The clock stands at 100 and the last advert at 10: exactly 90 seconds, which is not yet
    // enough.
    scene.GetTime().BeginFrame(0.0f, 100.0);
    EXPECT_FALSE(GameGlobalStatic::IsRearchForceAdTime());
    scene.GetTime().BeginFrame(0.0f, 100.001);
    EXPECT_TRUE(GameGlobalStatic::IsRearchForceAdTime());
}

// Levels 1 and 4 are free by their display number, even though the stored level is 2 and has no
// tip key yet. Elsewhere only the value 1 unlocks the tip; 2 does not.
TEST_F(StateFixture, TipIsFreeOnLevelsOneAndFourElseUnlockedPerLevelFile) {
    prefs->SetInt(Constants::CURRENT_LEVEL_CACHE_KEY, 2);
    const std::string key = std::string(Constants::CACHE_TIP_PREFIX) + "2";
    for (int display : {1, 4}) {
        GameGlobalStatic::currentLevel = display;
        EXPECT_TRUE(GameGlobalStatic::IsCurrLevelTiped());
    }
    GameGlobalStatic::currentLevel = 2;
    EXPECT_FALSE(GameGlobalStatic::IsCurrLevelTiped());
    prefs->SetInt(key, 1);
    EXPECT_TRUE(GameGlobalStatic::IsCurrLevelTiped());
    prefs->SetInt(key, 2);
    EXPECT_FALSE(GameGlobalStatic::IsCurrLevelTiped());
}

TEST_F(StateFixture, InViewIsStrictOnTheBorder) {
    // 5.625 and 10 are exact in binary, so the border cases below compare truly equal values.
    GameGlobalStatic::viewHalfWidth = 5.625f;
    GameGlobalStatic::viewHalfHeight = 10.0f;
    EXPECT_TRUE(GameGlobalStatic::IsInView({5.6f, -9.9f}));
    EXPECT_FALSE(GameGlobalStatic::IsInView({5.625f, 0}));
    EXPECT_FALSE(GameGlobalStatic::IsInView({0, -10.0f}));
}

TEST_F(StateFixture, ChoosingTheLevelStoresOnlyTheRealLevel) {
    GameGlobalStatic::levelCount = 40;
    prefs->SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 41);
    // 0 means no level was chosen, so the stored display level 41 is taken, which folds to file 1
    // of 40.
    GameGlobalStatic::InitCurrentLevel(0);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 41);
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 1);
    GameGlobalStatic::InitCurrentLevel(5);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 5);
    // Playing a chosen level leaves the player's stored progress where it was.
    EXPECT_EQ(prefs->GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 41);
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 5);
}

// No context is bound here, so ResetDefaults has to work without any services.
TEST(GameGlobalStaticDefaults, ResetPutsBackTheFirstUseValues) {
    GameGlobalStatic::currentLevel = 9;
    GameGlobalStatic::coin = 120;
    GameGlobalStatic::playerColliders = {"Dot"};
    GameGlobalStatic::forcePlacementId = "other";
    GameGlobalStatic::musicOn = true;
    GameGlobalStatic::ResetDefaults();
    const GameGlobalDefaults first;
    EXPECT_EQ(GameGlobalStatic::currentLevel, 1);
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    EXPECT_EQ(GameGlobalStatic::playerColliders, first.playerColliders);
    // The size is checked by number as well, since the comparison above would also hold if the
    // defaults themselves had lost an entry.
    EXPECT_EQ(GameGlobalStatic::playerColliders.size(), 4u);
    EXPECT_EQ(GameGlobalStatic::forcePlacementId, "video");
    EXPECT_FALSE(GameGlobalStatic::musicOn);
}
