// The level select's "My levels" pack: the player levels of the data folder
// listed with their pictures and proven marks, a file the content check
// refuses shown with its first defect and not startable, and a level chosen
// there played without touching the saved progress.
#include <filesystem>
#include <fstream>

#include "InterfaceFixture.h"
#include "game/LevelProof.h"
#include "game/LevelSource.h"
#include "platform/app/DesktopKey.h"

using namespace inkloop;
using platform::DesktopKey;
namespace fs = std::filesystem;

namespace {
constexpr const char* PANEL = "Canvas/LevelSelect";
constexpr const char* CELLS = "Canvas/LevelSelect/Card/Content/LevelCell_";
}  // namespace

class PlayerLevelPackTest : public InterfaceFixture {
protected:
    fs::path Mine() const { return data / "levels"; }

    // The shipped level n as the player level NAME, with its configuration and solution.
    void AddLevel(const std::string& name, int n) { CopyAsPlayerLevel(Mine(), name, n, n); }

    // A player at level 5 with coins and won levels, and three files in the folder:
    // "cups" (proven), "broken" (a template that is not there), and a stray note.
    void StartWithPack() {
        UseLevelCount(20);
        {
            platform::Prefs prefs(data);
            prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 5);
            prefs.SetInt(Constants::MY_COIN, 120);
            prefs.SetString(Constants::WON_LEVELS_CACHE_KEY, "1-4");
        }
        AddLevel("cups", 2);
        AddLevel("broken", 2);
        std::ifstream in(Mine() / "broken.xml");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        text.replace(text.find("Obstacles_Box"), 13, "Obstacles_Nothing");
        std::ofstream(Mine() / "broken.xml") << text;
        std::ofstream(Mine() / "notes.txt") << "not a level";
        std::ofstream(Mine() / "two words.xml") << "<scene/>";
        ASSERT_EQ(LevelProof(INKLOOP_BINARY, resources, data).ProveNow(Mine() / "cups.xml").state,
                  LevelProof::State::Proven);
        gameProgram = INKLOOP_BINARY;
        Start();
        session->RunSeconds(0.5);
    }
    void OpenMine() {
        TapObject("Canvas/Game/LevelSelectButton");
        session->RunSeconds(0.5);
        ASSERT_TRUE(Shown(PANEL));
        TapObject("Canvas/LevelSelect/Card/Pack");
        session->RunFrame();
        ASSERT_EQ(Label("Canvas/LevelSelect/Card/Title"), "My levels");
    }
    void Key(DesktopKey key) {
        Ui().OnDesktopKey(key);
        session->RunFrame();
    }
    std::string Cell(int n, const std::string& part = "") {
        return std::string(CELLS) + std::to_string(n) + (part.empty() ? "" : "/" + part);
    }
    std::string LevelLabel() { return Label("Canvas/Game/Header/LevelText"); }
    void ExpectProgressUntouched() {
        EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 5);
        EXPECT_EQ(session->Prefs().GetInt(Constants::MY_COIN), 120);
        EXPECT_EQ(session->Prefs().GetString(Constants::WON_LEVELS_CACHE_KEY), "1-4");
    }
};

TEST_F(PlayerLevelPackTest, ThePackListsTheLevelsWithTheirMarksAndAFailingOneWithItsError) {
    StartWithPack();
    OpenMine();
    EXPECT_EQ(Label(Cell(1, "Label")), "broken");
    EXPECT_EQ(Label(Cell(2, "Label")), "cups");
    EXPECT_FALSE(At(Cell(3)).ActiveSelf()) << "the note and the unsafe name are not levels";
    EXPECT_TRUE(At(Cell(2, "Won")).ActiveSelf()) << "cups is proven";
    EXPECT_FALSE(At(Cell(2, "Error")).ActiveSelf());
    EXPECT_FALSE(At(Cell(1, "Won")).ActiveSelf());
    ASSERT_TRUE(At(Cell(1, "Error")).ActiveSelf());
    const std::string error = Label(Cell(1, "Error"));
    EXPECT_EQ(error.rfind("Cannot be played:\nbroken.xml:24:", 0), 0u) << error;
    EXPECT_NE(Label("Canvas/LevelSelect/Card/Note").find("broken.xml:24: Cup_1_1: template"), std::string::npos)
        << "the cursor's level shows its error in full";

    // Refused: the panel stays and the game level goes on.
    const int starts = Manager().LevelStartCount();
    TapObject(Cell(1));
    session->RunSeconds(1.0);
    EXPECT_TRUE(Shown(PANEL));
    EXPECT_EQ(Manager().LevelStartCount(), starts);
    EXPECT_FALSE(LevelSource::Current().IsPlayerLevel());
    Key(DesktopKey::Enter);
    session->RunSeconds(1.0);
    EXPECT_EQ(Manager().LevelStartCount(), starts);

    Key(DesktopKey::Right);
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Note"), "cups: proven, its solution wins it.");

    // Tab goes back to the game's levels.
    Key(DesktopKey::Tab);
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Title"), "Levels");
    EXPECT_EQ(Label(Cell(1, "Label")), "1");
    EXPECT_FALSE(At(Cell(1, "Error")).ActiveSelf());
}

TEST_F(PlayerLevelPackTest, APlayerLevelChosenIsPlayedAndLeavingItKeepsTheSavedProgress) {
    StartWithPack();
    OpenMine();
    Key(DesktopKey::Right);
    Key(DesktopKey::Enter);
    session->RunSeconds(1.0);
    EXPECT_FALSE(Shown(PANEL));
    EXPECT_EQ(LevelLabel(), "关卡 cups");
    EXPECT_EQ(LevelSource::Current().File(), Mine() / "cups.xml");

    // A restart plays it again; the level select opens on its pack, on it.
    TapObject("Canvas/Game/Restart");
    session->RunSeconds(1.0);
    EXPECT_EQ(LevelLabel(), "关卡 cups");
    TapObject("Canvas/Game/LevelSelectButton");
    session->RunSeconds(0.5);
    EXPECT_EQ(Label("Canvas/LevelSelect/Card/Title"), "My levels");
    EXPECT_EQ(Ui().LevelSelectCursor(), 2);
    Key(DesktopKey::Back);
    session->RunSeconds(0.5);

    // Its win pays nothing and the game goes back to the saved level.
    WinLevel();
    EXPECT_EQ(Label("Canvas/WinPanel/Card/Count"), "+0");
    ExpectProgressUntouched();
    TapObject("Canvas/NoThanks");
    session->RunSeconds(2.0);
    EXPECT_EQ(LevelLabel(), "关卡 5");
    EXPECT_FALSE(LevelSource::Current().IsPlayerLevel());
    EXPECT_EQ(GameGlobalStatic::coin, 120);
    ExpectProgressUntouched();

    // A game level chosen while a player level is played leaves the player level.
    OpenMine();
    Key(DesktopKey::Right);
    Key(DesktopKey::Enter);
    session->RunSeconds(1.0);
    ASSERT_EQ(LevelLabel(), "关卡 cups");
    TapObject("Canvas/Game/LevelSelectButton");
    session->RunSeconds(0.5);
    Key(DesktopKey::Tab);
    Key(DesktopKey::Left);
    Key(DesktopKey::Enter);
    session->RunSeconds(1.0);
    EXPECT_EQ(LevelLabel(), "关卡 4");
    EXPECT_FALSE(LevelSource::Current().IsPlayerLevel());
    ExpectProgressUntouched();
}

TEST_F(PlayerLevelPackTest, AnEmptyFolderSaysWhereLevelsGo) {
    Start();
    session->RunSeconds(0.5);
    OpenMine();
    EXPECT_FALSE(At(Cell(1)).ActiveSelf());
    EXPECT_NE(Label("Canvas/LevelSelect/Card/Note").find("No levels yet"), std::string::npos);
    Key(DesktopKey::Enter);  // nothing to play
    EXPECT_TRUE(Shown(PANEL));
}
