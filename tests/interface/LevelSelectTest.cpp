// The level select as a player uses it: the HUD button opens it on the page of
// the level being played, a cell or the keys choose a level that is then
// played through the level controller's own rebuild, the saved level stays
// the furthest reached, and a level won before pays nothing again.
#include "InterfaceFixture.h"
#include "platform/app/DesktopKey.h"

using namespace inkloop;
using platform::DesktopKey;

namespace {
constexpr const char* PANEL = "Canvas/LevelSelect";
constexpr const char* CELLS = "Canvas/LevelSelect/Card/Content/LevelCell_";
}  // namespace

class LevelSelectTest : public InterfaceFixture {
protected:
    // A player who has reached the given display level and won the listed ones.
    void StartAt(int reached, const std::string& won, int files = 20) {
        UseLevelCount(files);
        {
            platform::Prefs prefs(data);
            prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, reached);
            prefs.SetString(Constants::WON_LEVELS_CACHE_KEY, won);
        }
        Start();
        session->RunSeconds(0.5);
    }
    void OpenPanel() {
        TapObject("Canvas/Game/LevelSelectButton");
        session->RunSeconds(0.5);
        ASSERT_TRUE(Shown(PANEL));
    }
    void Key(DesktopKey key) {
        Ui().OnDesktopKey(key);
        session->RunFrame();
    }
    // Declines the extra coins and waits until the next level is built.
    void LeaveWinPanel() {
        const int starts = Manager().LevelStartCount();
        TapObject("Canvas/NoThanks");
        for (int frame = 0; frame < 600 && Manager().LevelStartCount() == starts; ++frame) {
            session->RunFrame();
        }
        session->RunSeconds(0.5);
    }
    bool CellActive(int n) { return At(CELLS + std::to_string(n)).ActiveSelf(); }
    std::string CellLabel(int n) { return Label(CELLS + std::to_string(n) + "/Label"); }
    bool CellWon(int n) { return At(CELLS + std::to_string(n) + "/Won").ActiveSelf(); }
    int SavedLevel() { return session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY); }
};

TEST_F(LevelSelectTest, ChoosingAnEarlierLevelPlaysItAndKeepsTheFurthestSaved) {
    StartAt(12, "1-11");
    OpenPanel();
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Page"), "2 / 2") << "opens on the page of the level played";
    TapObject("Canvas/LevelSelect/Card/Prev");
    EXPECT_EQ(CellLabel(5), "5");
    EXPECT_TRUE(CellWon(5));
    TapObject(std::string(CELLS) + "5");
    session->RunSeconds(1.0);
    EXPECT_FALSE(Shown(PANEL));
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 5");
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 5);
    EXPECT_EQ(SavedLevel(), 12) << "the furthest level stays saved";

    // Won again, it leads on to level 6 and still keeps level 12 saved.
    WinLevel();
    EXPECT_EQ(SavedLevel(), 12);
    LeaveWinPanel();
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 6");
    session.reset();
    Start();
    session->RunSeconds(0.5);
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 12") << "the next launch resumes at the furthest";
}

TEST_F(LevelSelectTest, AWonLevelReplayedPaysNoCoinsAndANewOnePaysAndIsRemembered) {
    StartAt(4, "1-3");
    const int coins = GameGlobalStatic::coin;
    OpenPanel();
    Key(DesktopKey::Left);
    Key(DesktopKey::Left);
    EXPECT_EQ(Ui().LevelSelectCursor(), 2);
    EXPECT_TRUE(At(std::string(CELLS) + "2/Cursor").ActiveSelf());
    Key(DesktopKey::Enter);
    session->RunSeconds(1.0);
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 2");

    WinLevel();
    EXPECT_EQ(Label("Canvas/WinPanel/Card/Count"), "+0");
    EXPECT_FALSE(Shown("Canvas/WinPanel/Card/ExtraCoin")) << "no extra coins for a replay";
    EXPECT_EQ(GameGlobalStatic::coin, coins);
    LeaveWinPanel();
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), std::to_string(coins)) << "no coins flew";
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 3");
    EXPECT_EQ(SavedLevel(), 4);

    // Level 3 was won too; level 4 was not: it pays, is remembered and advances the save.
    WinLevel();
    LeaveWinPanel();
    EXPECT_EQ(GameGlobalStatic::coin, coins);
    WinLevel();
    EXPECT_EQ(Label("Canvas/WinPanel/Card/Count"), "+50");
    EXPECT_EQ(GameGlobalStatic::coin, coins + 50);
    EXPECT_EQ(SavedLevel(), 5);
    EXPECT_EQ(session->Prefs().GetString(Constants::WON_LEVELS_CACHE_KEY), "1-4");
}

TEST_F(LevelSelectTest, ThePanelPagesByButtonsAndArrowsAndEscClosesIt) {
    StartAt(20, "", 40);
    GameGlobalStatic::currentLevel = 1;
    OpenPanel();
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Page"), "1 / 3");
    TapObject("Canvas/LevelSelect/Card/Prev");
    EXPECT_EQ(Ui().LevelSelectPage(), 0) << "no page before the first";
    Key(DesktopKey::Down);
    Key(DesktopKey::Down);
    Key(DesktopKey::Right);
    Key(DesktopKey::Right);
    EXPECT_EQ(Ui().LevelSelectCursor(), 9);
    Key(DesktopKey::Right);
    EXPECT_EQ(Ui().LevelSelectCursor(), 10);
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Page"), "2 / 3") << "the cursor turns the page";
    EXPECT_EQ(CellLabel(1), "10");
    TapObject("Canvas/LevelSelect/Card/Next");
    TapObject("Canvas/LevelSelect/Card/Next");
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Page"), "3 / 3");
    EXPECT_EQ(CellLabel(2), "20");
    EXPECT_FALSE(CellActive(3)) << "no cell past the furthest level";
    EXPECT_FALSE(CellWon(1));
    Key(DesktopKey::Down);
    EXPECT_EQ(Ui().LevelSelectCursor(), 20) << "the keys stop at the furthest level";
    Key(DesktopKey::Back);
    session->RunSeconds(0.5);
    EXPECT_FALSE(Shown(PANEL));
    EXPECT_FALSE(Shown("Canvas/Settings")) << "Esc closed the panel, not opened the settings";
    const int starts = Manager().LevelStartCount();
    Key(DesktopKey::Enter);
    session->RunSeconds(1.0);
    EXPECT_EQ(Manager().LevelStartCount(), starts) << "the keys do nothing with the panel closed";
}
