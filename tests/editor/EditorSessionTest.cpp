#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/GameBinary.h"

namespace fs = std::filesystem;

namespace {

struct EditorSessionTest : ::testing::Test {
    void SetUp() override {
        // One a process: test runs of other checkouts may run beside this one.
        folder = fs::temp_directory_path() / ("inkloop-editor-session-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// A replay drives the editor headless: it builds a small level from the
// palette, saves it, play-tests it with a ring drawn across the start and the
// final ring and keeps the winning strokes; a run of its own then wins the
// level with them, and the level is proven.
TEST_F(EditorSessionTest, ASessionBuildsALevelThatItsSavedSolutionWins) {
    const fs::path level = folder / "made.xml";
    const std::string session = std::string(INKLOOP_SOURCE_DIR) + "/tests/editor/session.replay";
    const GameRun edit = RunGame("--edit " + level.string() + " --headless --replay " + session + " --data-dir " +
                                 (folder / "data").string() + " --max-seconds 30");
    ASSERT_EQ(edit.exitCode, 0) << edit.output;
    EXPECT_NE(edit.output.find("\"saved\":true"), std::string::npos) << edit.output;
    EXPECT_NE(edit.output.find("\"objects\":4"), std::string::npos) << edit.output;
    EXPECT_NE(edit.output.find("\"playtest_wins\":1"), std::string::npos) << edit.output;
    EXPECT_NE(edit.output.find("\"solution\":true"), std::string::npos) << edit.output;
    EXPECT_NE(edit.output.find("\"proof\":\"Proven\""), std::string::npos) << edit.output;
    ASSERT_TRUE(fs::exists(folder / "made.config.xml"));
    ASSERT_TRUE(fs::exists(folder / "made.replay"));

    const GameRun play = RunGame("--headless --level-file " + level.string() + " --replay " +
                                 (folder / "made.replay").string() + " --expect win");
    EXPECT_EQ(play.exitCode, 0) << play.output;
    EXPECT_NE(play.output.find("\"result\":\"win\""), std::string::npos) << play.output;
    const GameRun check = RunGame("--check-content --level-file " + level.string());
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
