/*
 * Plays whole sessions on a virtual clock and follows a level through start, win, loss, advert and
 * restart. Each test shapes the scratch content first, because a session reads it when it starts,
 * then calls the manager and moves time on with RunSeconds or RunFrame. Results are read from the
 * state in GameGlobalStatic, the saved preferences, the analytics file and the captured log.
 * Several checks sit just before and just after a delay, 0.5 s for a win and 0.2 s for a restart,
 * so the lengths of the runs matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include "GameFixture.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/LocalAdService.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"

using namespace inkloop;

namespace {
// Without a text on the manager this gives "?", so a comparison fails with a readable value
// instead of a crash.
std::string Label(GameManager& manager) { return manager.levelText ? manager.levelText->GetText() : "?"; }

// Holds only while the game's advert service is the local one; with another type the cast gives
// null and the dereference is undefined.
platform::LocalAdService& Ads() { return *dynamic_cast<platform::LocalAdService*>(GameContext::Ads()); }
}  // namespace

TEST_F(GameFixture, FirstStartPlaysLevelOneWithItsTip) {
    UseLevelCount(40);
    Start();
    EXPECT_EQ(GameGlobalStatic::levelCount, 40);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 1);
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 1);
    EXPECT_EQ(Label(Manager()), "关卡 1");
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
    EXPECT_TRUE(Manager().IsLevelPlayable());
    EXPECT_NE(Manager().env->Find(Constants::LEVEL_TIP), nullptr) << "display level 1 always shows its tip";
    EXPECT_TRUE(session->Scene().Find("Birds_Player1"));
    // The analytics number is the display level, and exactly one start is expected, so a level
    // built twice at start would fail here.
    EXPECT_EQ(CountAnalytics("{\"event\":\"level_start\",\"level\":1"), 1);
}

// A headless run's own data folder is deleted at its end: its saves need not wait for the disk.
TEST_F(GameFixture, OnlyARunOnAThrowAwayDataFolderSavesWithoutWaitingForTheDisk) {
    Start(1);
    EXPECT_TRUE(session->Prefs().SyncsEveryWrite());
    // StartWith creates the new session before the assignment drops the old one. Ending the first
    // here keeps two sessions from being alive over the same data folder.
    session.reset();
    StartWith([](GameSessionOptions& options) { options.throwAwayData = true; });
    EXPECT_FALSE(session->Prefs().SyncsEveryWrite());
}

TEST_F(GameFixture, ATestLevelPlaysItsFileWithoutTouchingSavedProgress) {
    UseLevelCount(40);
    // The files are used in turn: with 40 of them, display level 41 comes round to file 1, while
    // the label keeps 41.
    Start(41);
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 1);
    EXPECT_EQ(Label(Manager()), "关卡 41");
    EXPECT_EQ(session->Prefs().GetInt(Constants::CURRENT_LEVEL_CACHE_KEY), 1);
    // The missing display key is the proof that the test level was not saved as progress.
    EXPECT_FALSE(session->Prefs().HasKey(Constants::DISPLAY_LEVEL_CACHE_KEY));
}

TEST_F(GameFixture, WinningPaysAdvancesAndTheNextLevelIsBuiltAfterToNextLevel) {
    UseLevelCount(40);
    Start(40);
    GameGlobalStatic::gameState = GAME_STATE::END;  // as the bird does when it reaches the final target
    Manager().BeginWin();
    // The reward comes 0.5 s after BeginWin. 0.45 s is still short of it, and the further 0.1 s
    // below brings the total to 0.55 s, just past it.
    session->RunSeconds(0.45);
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    session->RunSeconds(0.1);
    EXPECT_EQ(GameGlobalStatic::coin, 50);
    EXPECT_EQ(session->Prefs().GetInt(Constants::MY_COIN), 50);
    // The saved progress is already the next level: display number 41 and, with 40 files, file 1.
    EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 41);
    EXPECT_EQ(session->Prefs().GetInt(Constants::CURRENT_LEVEL_CACHE_KEY), 1);
    // The event carries the number after the advance, 41, although the level just won was 40.
    EXPECT_EQ(CountAnalytics("{\"event\":\"level_complete\",\"level\":41"), 1);
    EXPECT_TRUE(Manager().winEUI->IsShown());
    EXPECT_EQ(Label(Manager()), "关卡 40") << "the level stays on screen behind the win panel";

    // This handle turns false once its object is destroyed, which is how the test tells the old
    // bird from a new one of the same name.
    auto oldBird = session->Scene().Find("Birds_Player1");
    Manager().ToNextLevel(false);
    session->RunSeconds(0.1);
    EXPECT_FALSE(oldBird);
    EXPECT_TRUE(session->Scene().Find("Birds_Player1"));
    EXPECT_EQ(Label(Manager()), "关卡 41");
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
    EXPECT_EQ(CountAnalytics("\"level_start\",\"level\":41"), 1);
}

TEST_F(GameFixture, TheWinCompletesWhenTheBirdIsReplacedDuringItsWait) {
    UseLevelCount(3);
    Start(2);
    Manager().BeginWin();
    session->RunSeconds(0.2);
    // Destroyed 0.2 s into the wait. The next 0.5 s carry the clock to 0.7 s, past the reward, so
    // the wait must not depend on the bird being there.
    session->Scene().Destroy(*session->Scene().Find("Birds_Player1"));
    session->RunSeconds(0.5);
    EXPECT_EQ(GameGlobalStatic::coin, 50);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 3);
}

// A final line meeting a bound right after the bird arrived loses the level
// during the win's 0.5 s wait, early (rebuilt before the wait ends) or late
// (rebuilt after it). The win belongs to the level it began on: it pays
// nothing and advances nothing for a level that is gone.
class WinAfterLoss : public GameFixture, public testing::WithParamInterface<double> {};

TEST_P(WinAfterLoss, PaysNothingOnceItsLevelWasLost) {
    UseLevelCount(3);
    Start(2);
    // Taken after Start has built the level, so the rebuild after the loss is expected to add
    // exactly one.
    const int starts = Manager().LevelStartCount();
    GameGlobalStatic::gameState = GAME_STATE::END;
    Manager().BeginWin();
    session->RunSeconds(GetParam());
    Manager().Lose();
    // Long enough for both the rebuild and the end of the win's wait to pass at either loss time,
    // so a late payment would show.
    session->RunSeconds(1.5);
    EXPECT_EQ(Manager().LevelStartCount(), starts + 1) << "the lost level is rebuilt";
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 2);
    // The default of 2 lets the test pass when nothing was saved as well as when level 2 was.
    EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 2), 2);
    EXPECT_EQ(Manager().WinCount(), 0);
    EXPECT_EQ(CountAnalytics("level_complete"), 0);
}

// With the 0.2 s restart delay, a loss at 0.1 s rebuilds at 0.3 s, before the win's wait ends at
// 0.5 s; a loss at 0.4 s rebuilds at 0.6 s, after it.
INSTANTIATE_TEST_SUITE_P(LossTimes, WinAfterLoss, testing::Values(0.1, 0.4));

TEST_F(GameFixture, AWinAtTheLimitsKeepsTheLastLevelNumberAndCoinCount) {
    constexpr int MAX = std::numeric_limits<int>::max();
    UseLevelCount(3);
    // Written before Start so that the session loads it. A reward of 50 on top of MAX - 10 would
    // pass the largest int by 40, so the count has to stop at MAX.
    platform::Prefs(data).SetInt(Constants::MY_COIN, MAX - 10);
    Start(MAX);
    Manager().BeginWin();
    session->RunSeconds(0.6);
    EXPECT_EQ(GameGlobalStatic::coin, MAX);
    EXPECT_EQ(GameGlobalStatic::currentLevel, MAX);
    EXPECT_EQ(session->Prefs().GetInt(Constants::MY_COIN), MAX);
    EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), MAX);
    // The file number is worked out from the level that was kept, MAX, and not from a number past
    // it.
    EXPECT_EQ(session->Prefs().GetInt(Constants::CURRENT_LEVEL_CACHE_KEY), GameGlobalStatic::RealLevelOf(MAX, 3));
}

TEST_F(GameFixture, ForcedAdvertsWaitForLevelFourAndNinetySeconds) {
    UseLevelCount(10);
    Start(3);
    // The second argument sets the game clock in seconds, so time can jump without running the
    // frames between.
    session->RunFrame(1.0f / 60.0f, 200.0);
    Manager().Lose();
    EXPECT_EQ(CountAnalytics("force_ad"), 0) << "no advert below display level 4";
    EXPECT_EQ(CountAnalytics("\"level_fail\",\"level\":3"), 1);

    GameGlobalStatic::currentLevel = 4;
    GameGlobalStatic::forceAdTimeAt = 110.0f;  // 90.0 s before the clock below
    session->RunFrame(1.0f / 60.0f, 200.0);
    // 200 - 110 is exactly 90, and the wait must be longer than that. Nothing may be logged
    // either, since an advert that is not due is not a failed one.
    EXPECT_FALSE(Manager().ShowForceAd()) << "exactly 90 s is not yet due";
    EXPECT_EQ(CountAnalytics("force_ad"), 0);

    // Now 90.5 s have passed, so the loss brings the advert up and the count begins again from
    // 200.5.
    session->RunFrame(1.0f / 60.0f, 200.5);
    Manager().Lose();
    EXPECT_EQ(CountAnalytics("\"name\":\"force_ad\",\"params\":{\"isReady\":true}"), 1);
    EXPECT_FLOAT_EQ(GameGlobalStatic::forceAdTimeAt, 200.5f);
    // Only 0.05 s, well within the normal 0.2 s delay, so a level that is back at BEGIN shows that
    // the delay was skipped.
    session->RunSeconds(0.05);
    EXPECT_EQ(Ads().Showing(), "video");
    // With the advert up, the level is rebuilt without the 0.2 s delay.
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
}

TEST_F(GameFixture, AnAdvertThatIsNotReadyIsReportedAndTheGameGoesOn) {
    UseLevelCount(10);
    Start(5, "never");
    session->RunFrame(1.0f / 60.0f, 100.0);
    Manager().Lose();
    EXPECT_EQ(CountAnalytics("\"name\":\"force_ad\",\"params\":{\"isReady\":false}"), 1);
    // The loss leaves the state at END until the delayed restart; 0.3 s is enough to pass its 0.2
    // s.
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::END);
    session->RunSeconds(0.3);
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN) << "restarted after the 0.2 s delay";
}

TEST_F(GameFixture, TimeInTheBackgroundDoesNotCountTowardTheNextAdvert) {
    UseLevelCount(10);
    Start(5);
    session->RunFrame(1.0f / 60.0f, 50.0);
    // 10 s of the wait are used up before the pause. The 600 s away move this mark from 40 to 640,
    // so at 650 there are again 10 s used and no advert is due.
    GameGlobalStatic::forceAdTimeAt = 40.0f;
    session->Pause(true);
    session->RunFrame(1.0f / 60.0f, 650.0);  // ten minutes away
    session->Pause(false);
    EXPECT_FLOAT_EQ(GameGlobalStatic::forceAdTimeAt, 640.0f);
    EXPECT_FALSE(GameGlobalStatic::IsRearchForceAdTime());
}

TEST_F(GameFixture, AnUnlockedTipShowsAgainOnRestartAndWinningLocksIt) {
    UseLevelCount(3);
    // Gives level 2 a tip of its own, so its absence below can only come from the lock and not
    // from a missing file.
    Write("Prefabs/Tips/2.xml", Read("Prefabs/Tips/1.xml"));
    Start(2);
    EXPECT_EQ(Manager().env->Find(Constants::LEVEL_TIP), nullptr);
    const std::string key = std::string(Constants::CACHE_TIP_PREFIX) + "2";
    // The saved key is what unlocks the tip. It is read when the level is built, so the restart is
    // needed before the tip appears.
    session->Prefs().SetInt(key, 1);
    Manager().RestartGame(false);
    session->RunSeconds(0.1);
    EXPECT_NE(Manager().env->Find(Constants::LEVEL_TIP), nullptr);
    Manager().BeginWin();
    session->RunSeconds(0.6);
    // Winning removes the key, so the tip has to be unlocked again.
    EXPECT_FALSE(session->Prefs().HasKey(key));
}

TEST_F(GameFixture, AMissingLevelFileIsLoggedAndTheLevelStaysRestartable) {
    UseLevelCount(3);
    // Files 1 and 3 remain, which makes a count of two; the numbering still expects 1 and 2, so
    // display level 4 asks for the missing file.
    std::filesystem::remove(resources / "Levels/2.xml");
    std::filesystem::remove(resources / "Prefabs/Tips/2.xml");  // display level 4 would show it on the empty level
    // Created before the session so that messages logged while the level is built are caught too.
    platform::LogCapture log;
    Start(3);  // two files: display 3 plays file 1; move to file 2, which is gone
    Manager().BeginWin();
    session->RunSeconds(0.6);
    Manager().ToNextLevel(false);
    session->RunSeconds(0.1);
    EXPECT_TRUE(log.Contains("Scene[2.xml] not found!"));
    EXPECT_FALSE(log.Contains("has no bird")) << "the missing file is the one report";
    EXPECT_EQ(Manager().env->ChildCount(), 0);
    EXPECT_FALSE(Manager().IsLevelPlayable());
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN) << "the player can still restart or move on";
    // Moves from display level 4 to 5, which plays file 1 again: one bad file does not stop the
    // row of levels.
    Manager().BeginWin();
    session->RunSeconds(0.6);
    Manager().ToNextLevel(false);
    session->RunSeconds(0.1);
    EXPECT_TRUE(Manager().IsLevelPlayable());
}

TEST_F(GameFixture, AMalformedLevelIsReportedWithFileAndLineAndNotHalfBuilt) {
    UseLevelCount(2);
    std::string level = Read("Levels/2.xml");
    const auto end = level.rfind("</scene>");
    // The bad number sits in the last object, after others that are valid, so an empty level root
    // shows that nothing is built until the whole file has been read.
    level.insert(end, "  <Broken name=\"Box_9\" asset=\"Obstacles_Box\">\n    <p><position><x>one</x></position></p>\n  </Broken>\n");
    Write("Levels/2.xml", level);
    platform::LogCapture log;
    Start(2);
    EXPECT_TRUE(log.Contains("Levels/2.xml:")) << log.Text();
    EXPECT_TRUE(log.Contains("<x> is not a number: 'one'")) << log.Text();
    EXPECT_FALSE(log.Contains("has no bird")) << "the parse error is the one report: " << log.Text();
    EXPECT_EQ(Manager().env->ChildCount(), 0);
    EXPECT_FALSE(Manager().IsLevelPlayable());
}

TEST_F(GameFixture, ALevelBuiltWithoutABirdSaysSo) {
    UseLevelCount(2);
    std::string level = Read("Levels/2.xml");
    const std::string bird = "name=\"Birds_Player\" asset=\"Birds_Player1\"";
    // The file stays valid and all its templates exist; only the bird is gone. That makes this the
    // one case where the "has no bird" message is expected.
    level.replace(level.find(bird), bird.size(), "name=\"Box_9\" asset=\"Obstacles_Box\"");
    Write("Levels/2.xml", level);
    platform::LogCapture log;
    Start(2);
    EXPECT_TRUE(log.Contains("Levels/2.xml has no bird and cannot be played")) << log.Text();
    EXPECT_FALSE(Manager().IsLevelPlayable());
}

TEST_F(GameFixture, AMissingTemplateLeavesTheLevelRootEmpty) {
    UseLevelCount(2);
    std::string level = Read("Levels/2.xml");
    level.insert(level.rfind("</scene>"), "  <A name=\"Ghost\" asset=\"Obstacles_Ghost\"><p/></A>\n");
    Write("Levels/2.xml", level);
    platform::LogCapture log;
    Start(2);  // display level 2 shows no tip, so the level root must stay empty
    EXPECT_TRUE(log.Contains("Prefabs/Obstacles/Ghost not found")) << log.Text();
    EXPECT_FALSE(log.Contains("has no bird")) << log.Text();
    EXPECT_EQ(Manager().env->ChildCount(), 0);
}

TEST_F(GameFixture, MissingConfigurationAndThemeFallBackAndTheLevelStarts) {
    UseLevelCount(2);
    std::filesystem::remove(resources / "LevelConfigs/2.xml");
    std::filesystem::remove(resources / "ThemeConfigs/1.xml");
    platform::LogCapture log;
    Start(2);
    EXPECT_TRUE(log.Contains("LevelConfigs/2 not found"));
    EXPECT_TRUE(log.Contains("ThemeConfigs/1 not found"));
    EXPECT_TRUE(Manager().IsLevelPlayable());
    // Without a configuration the flag falls back to false.
    EXPECT_FALSE(Manager().initLineStatic);
}

TEST_F(GameFixture, ALevelConfigurationCanNameItsOwnTheme) {
    UseLevelCount(2);
    Write("ThemeConfigs/7.xml", "<ThemeConfig background=\"#102030\" obstacleStatic=\"#000000\" "
                                "obstacleDynamic=\"#000000\" disabled=\"#000000\" dangerous=\"#000000\"/>");
    // Only level 2 names a theme. Level 1 keeps the shipped configuration, so it shows below what
    // happens without one.
    Write("LevelConfigs/2.xml", "<LevelConfig initLineStatic=\"true\" finalLineStatic=\"true\" theme=\"7\"/>");
    Start(2);
    const platform::Color themed = platform::Camera::Main(session->Scene())->BackgroundColor();
    // 0x10 is 16, so red should be 16 / 255, about 0.063; the small tolerance covers float
    // rounding.
    EXPECT_NEAR(themed.r, 0x10 / 255.0f, 1e-3f);
    EXPECT_NEAR(themed.b, 0x30 / 255.0f, 1e-3f);
    Start(1);  // no theme of its own: the scene's
    // A red above 0.5 is far from the themed 0.063, so the colour of the earlier session has not
    // carried over.
    EXPECT_GT(platform::Camera::Main(session->Scene())->BackgroundColor().r, 0.5f);
}

TEST_F(GameFixture, ALevelRootThatHoldsObjectsIsPlayedAsItIs) {
    UseLevelCount(2);
    Start(1);
    const int children = Manager().env->ChildCount();
    ASSERT_GT(children, 0);
    // Called a second time on a level that is already built. An equal child count shows that the
    // objects were neither added again nor cleared.
    Manager().InitDataForGame();
    EXPECT_EQ(Manager().env->ChildCount(), children);
}

TEST_F(GameFixture, AnAssetThatWouldLeaveTheContentFolderIsRefused) {
    UseLevelCount(2);
    // "_" stands for "/": this asset names Prefabs/../../Outside, beside the content folder.
    std::ofstream(root / "Outside.xml") << "<object name=\"Outside\"/>";
    std::string level = Read("Levels/2.xml");
    level.insert(level.rfind("</scene>"), "  <A name=\"Escape\" asset=\".._.._Outside\"><p/></A>\n");
    Write("Levels/2.xml", level);
    platform::LogCapture log;
    Start(2);
    // The file beside the folder does exist, so the log must say the asset was refused; a plain
    // "not found" would not show that the path itself was turned down.
    EXPECT_TRUE(log.Contains("refused")) << log.Text();
    EXPECT_FALSE(session->Scene().Find("Escape"));
    EXPECT_EQ(Manager().env->ChildCount(), 0);
}
