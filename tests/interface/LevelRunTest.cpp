// Levels 1 to 3 in one headless run, as a player plays them: each solution is
// drawn, and "No, thanks" on the win panel leads on to the next level.
#include <gtest/gtest.h>

#include <string>

#include "support/GameBinary.h"

TEST(LevelRun, OneReplayWinsLevelsOneToThreeThroughTheWinPanel) {
    const std::string source = INKLOOP_SOURCE_DIR;
    const GameRun run = RunGame("--headless --level 1 --max-seconds 60 --expect win --resources " + source +
                                "/resources --replay " + source + "/tests/interface/levels-1-to-3.replay");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"result\":\"win\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"wins\":3,\"losses\":0,\"coins\":150"), std::string::npos) << run.output;
}
