// A player's level file played and checked as the game's own levels are:
// the same build, its configuration from the stem's .config.xml, a win that
// pays and saves nothing, and defects reported as file:line: reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameFixture.h"
#include "game/Constants.h"
#include "game/LevelSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "support/GameBinary.h"

using namespace inkloop;
namespace fs = std::filesystem;

// Tests run the level in two ways: inside this process through the session, to look at the
// objects, or as the game binary, to check its output and exit code. Both use the fixture's
// resources and data folder, so one must be finished before the other starts.
class PlayerLevelTest : public GameFixture {
protected:
    fs::path levels;

    void SetUp() override {
        // The base goes first, as the levels folder is made below its root.
        GameFixture::SetUp();
        levels = root / "mine";
        fs::create_directories(levels);
    }

    // The shipped level n copied as a player level NAME, with its configuration and solution.
    fs::path CopyShipped(int n, const std::string& name, bool withConfig = true) const {
        // n is passed twice, for the level and for the solution, so the copied replay is the
        // level's own.
        return CopyAsPlayerLevel(levels, name, n, n, withConfig);
    }

    // Replaces a file that is already there. The stream is a temporary, so the text is on disk
    // before the next statement runs the game.
    void WriteBeside(const std::string& file, const std::string& text) { std::ofstream(levels / file) << text; }

    void StartWithFile(const fs::path& levelFile) {
        StartWith([&](GameSessionOptions& options) { options.levelFile = levelFile; });
    }

    // Starts with a space so that it can be appended to any command line.
    std::string Common() const { return " --resources " + resources.string() + " --data-dir " + data.string(); }
    std::string LevelLabel() { return Manager().levelText->GetText(); }
    bool Placed(const std::string& name) {
        for (const auto& child : Manager().env->GetObject().Children()) {
            // An object already destroyed may still be listed among the children, and must not
            // count as placed.
            if (child->Name() == name && !child->IsDestroyed()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PlayerLevelTest, APlayerLevelWinsWithItsReplayAndSavesNothing) {
    const fs::path level = CopyShipped(2, "cups");
    {
        // The block closes this store before the game process opens the same folder.
        platform::Prefs prefs(data);
        prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 5);
        prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY, 5);
        prefs.SetInt(Constants::MY_COIN, 120);
        prefs.SetString(Constants::WON_LEVELS_CACHE_KEY, "1-4");
    }
    const GameRun run = RunGame("--headless --level-file " + level.string() + " --replay " +
                                (levels / "cups.replay").string() + " --expect win" + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A player's level has no number, so both level fields are 0 and the path tells which one was
    // played.
    EXPECT_NE(run.output.find("{\"level\":0,\"real_level\":0,\"level_file\":\"" + level.string() +
                              "\",\"result\":\"win\""),
              std::string::npos)
        << run.output;
    // The win is counted, yet the coins stay at the 120 stored above.
    EXPECT_NE(run.output.find("\"wins\":1,\"losses\":0,\"coins\":120}"), std::string::npos) << run.output;
    // Opened only after the run has ended, so it reads what the game left on disk.
    platform::Prefs prefs(data);
    EXPECT_EQ(prefs.GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 5);
    EXPECT_EQ(prefs.GetInt(Constants::CURRENT_LEVEL_CACHE_KEY), 5);
    EXPECT_EQ(prefs.GetInt(Constants::MY_COIN), 120);
    EXPECT_EQ(prefs.GetString(Constants::WON_LEVELS_CACHE_KEY), "1-4");
}

TEST_F(PlayerLevelTest, ItsConfigurationComesFromTheStemsConfigFile) {
    // Level 2's configuration makes both lines kinematic; without one they are dynamic.
    StartWithFile(CopyShipped(2, "cups"));
    EXPECT_TRUE(Manager().IsLevelPlayable());
    EXPECT_TRUE(Manager().initLineStatic);
    EXPECT_TRUE(Manager().finalLineStatic);
    // The label shows the file's stem where a shipped level shows its number.
    EXPECT_EQ(LevelLabel(), "关卡 cups");
    EXPECT_TRUE(Placed("Cup_1_1"));
    // Ends the first game before another starts on the same data folder.
    session.reset();

    StartWithFile(CopyShipped(2, "bare", false));
    EXPECT_TRUE(Manager().IsLevelPlayable());
    EXPECT_FALSE(Manager().initLineStatic);
    EXPECT_FALSE(Manager().finalLineStatic);
}

// The level the game plays is asked of its source at every level start: the
// editor sets a file it has just saved and restarts, with no relaunch.
TEST_F(PlayerLevelTest, AnotherSourceIsPlayedFromTheNextLevelStart) {
    Start(1);
    session->RunSeconds(0.2);
    EXPECT_FALSE(Placed("Cup_1_1"));
    LevelSource::Use(LevelSource::PlayerFile(CopyShipped(2, "cups")));
    // The source must be set before this call, because the level start is what asks for it.
    Manager().RestartGame(false);
    session->RunSeconds(0.2);
    EXPECT_TRUE(Placed("Cup_1_1"));
    EXPECT_EQ(LevelLabel(), "关卡 cups");
    LevelSource::Use(LevelSource::Content());
    Manager().RestartGame(false);
    session->RunSeconds(0.2);
    EXPECT_FALSE(Placed("Cup_1_1"));
    // The level number given to Start outlives the detour through the player's file.
    EXPECT_EQ(LevelLabel(), "关卡 1");
}

TEST_F(PlayerLevelTest, ABrokenLevelFileIsReportedWhereItIsAndBuildsNothing) {
    const fs::path level = CopyShipped(2, "cups");
    std::string text = Read("Levels/2.xml");
    // 13 is the length of Obstacles_Box, and only its first occurrence is replaced. No line break
    // is added, so the line numbers of the shipped file still hold.
    text.replace(text.find("Obstacles_Box"), 13, "Obstacles_Nothing");  // the object on line 23
    WriteBeside("cups.xml", text);
    {
        // The capture has to be in place before the start, since that is when the defect is
        // reported.
        platform::LogCapture log;
        StartWithFile(level);
        EXPECT_TRUE(log.Contains(level.string() + ":24: template Prefabs/Obstacles/Nothing")) << log.Text();
    }
    EXPECT_FALSE(Manager().IsLevelPlayable());
    // The file's other objects are intact, yet one unknown template keeps all of them from being
    // built.
    EXPECT_EQ(Manager().env->ChildCount(), 0u) << "nothing half built";
    session.reset();

    const GameRun run = RunGame("--headless --level-file " + level.string() + Common());
    // 3 stands for a run that failed with an error, unlike 1 for an expected result that did not
    // come and 2 for a refused command line.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("\"result\":\"error\""), std::string::npos) << run.output;
}

// --check-content --level-file: one player level, its configuration and the
// syntax of its solution, each defect on its own line; exit 1 on any.
TEST_F(PlayerLevelTest, CheckingOneLevelFileListsItsDefects) {
    const fs::path level = CopyShipped(2, "cups");
    const std::string check = "--check-content --level-file " + level.string() + " --resources " + resources.string();
    const GameRun fine = RunGame(check);
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
    EXPECT_EQ(fine.output, "level ok\n");

    const std::string shipped = Read("Levels/2.xml");
    struct Case {
        std::string file;
        std::string text;
        std::string defect;
    };
    // Cuts from the bird's element up to Cup_1_1, which works only while the shipped file has the
    // bird directly before that cup.
    const std::string noBird = shipped.substr(0, shipped.find("  <Object name=\"Birds_Player\"")) +
                               shipped.substr(shipped.find("  <Object name=\"Cup_1_1\""));
    const std::vector<Case> cases = {
        {"cups.xml", "<scene>\n  <Object name=\"A\" asset=\"Obstacles_Box\">\n</scene>\n", level.string() + ":3: "},
        {"cups.xml", noBird, level.string() + ":1: the level has no bird"},
        {"cups.config.xml", "<LevelConfig initPlayerStatus=\"9\"/>", (levels / "cups.config.xml").string() + ":1: initPlayerStatus"},
        {"cups.config.xml", "<LevelConfig theme=\"99\"/>",
         (levels / "cups.config.xml").string() + ":1: theme: ThemeConfigs/99.xml not found"},
        {"cups.replay", "0 press 10 10\nshake\n", (levels / "cups.replay").string() + ":2: "},
    };
    for (const Case& broken : cases) {
        const fs::path file = levels / broken.file;
        const std::string before = [&] {
            std::ifstream in(file);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        WriteBeside(broken.file, broken.text);
        const GameRun run = RunGame(check);
        EXPECT_EQ(run.exitCode, 1) << broken.file << ": " << run.output;
        // rfind from position 0 can match only at the very start, so the defect has to be the
        // first thing printed.
        EXPECT_EQ(run.output.rfind(broken.defect, 0), 0u) << broken.defect << "\n" << run.output;
        EXPECT_NE(run.output.find("1 defect(s)"), std::string::npos) << run.output;
        // Puts the good file back, so that the next case again has exactly one defect to count.
        WriteBeside(broken.file, before);
    }
    fs::remove(level);
    EXPECT_EQ(RunGame(check).output.rfind(level.string() + ":0: not found", 0), 0u);
}

TEST_F(PlayerLevelTest, TheCommandLineTakesOnlyALevelFileNamedXml) {
    EXPECT_EQ(RunGame("--headless --level-file notes.txt").exitCode, 2);
    // The name ends in .xml here; what is refused is a level number together with a level file.
    EXPECT_EQ(RunGame("--headless --level 2 --level-file a.xml").exitCode, 2);
}
