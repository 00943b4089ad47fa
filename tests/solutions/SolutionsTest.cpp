// Every shipped level is won by its solution replay, played by the game binary
// headless as CI and a player would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/GameBinary.h"
#include "support/ShippedLevels.h"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE_DIR = INKLOOP_SOURCE_DIR;
const fs::path RESOURCES = SOURCE_DIR / "resources";
const fs::path SOLUTIONS = SOURCE_DIR / "tests" / "solutions";
// A replay names the virtual seconds its level may take, win and a margin
// included, in a comment line of its own: "# max-seconds: 7".
constexpr std::string_view MAX_SECONDS_KEY = "# max-seconds:";

std::optional<double> MaxSeconds(const fs::path& replay) {
    std::ifstream in(replay);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(MAX_SECONDS_KEY)) {
            return std::strtod(line.c_str() + MAX_SECONDS_KEY.size(), nullptr);
        }
    }
    return std::nullopt;
}


// A data folder of its own for one run, so no saved progress carries over.
class ScratchDataDir final {
public:
    explicit ScratchDataDir(int level) {
        path = fs::temp_directory_path() /
               ("inkloop-solution-" + std::to_string(level) + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDataDir() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    fs::path path;
};

class Solution : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// Levels whose solution may be thrown off by a 0.1 nudge, each with the reason.
// Every other solution must still win in at least 3 of the 4 nudged runs.
const std::map<int, std::string_view> PRECISION_LEVELS = {};

// Levels about scarce ink, whose solutions may spend more than 90 % of it.
const std::map<int, std::string_view> SCARCE_INK_LEVELS = {
    {36, "three cradles down the screen each need a ring of radius about 3; the smallest rings that still "
         "reach each other spend about 86 % of the ink, a comfortable drawing about 94 %"},
};

constexpr int INK_CAPACITY = 1200;
constexpr double INK_SHARE_LIMIT = 0.9;
constexpr double SHIFT = 0.1;  // world units

int InkUsed(const std::string& jsonLine) {
    constexpr std::string_view key = "\"ink_used\":";
    const auto at = jsonLine.find(key);
    return at == std::string::npos ? -1 : std::atoi(jsonLine.c_str() + at + key.size());
}

bool Won(const GameRun& run) { return run.exitCode == 0 && run.output.find("\"result\":\"win\"") != std::string::npos; }

GameRun PlaySolution(int level, const fs::path& replay, double maxSeconds, const std::string& shift) {
    ScratchDataDir data(level);
    return RunGame("--headless --resources " + RESOURCES.string() + " --level " + std::to_string(level) + " --replay " +
                   replay.string() + (shift.empty() ? "" : " --replay-shift " + shift) + " --expect win --max-seconds " +
                   std::to_string(maxSeconds) + " --data-dir " + data.path.string());
}

TEST_P(Solution, WinsItsLevelWithInkToSpare) {
    const int level = GetParam();
    const fs::path replay = SOLUTIONS / (std::to_string(level) + ".replay");
    ASSERT_TRUE(fs::exists(replay)) << "level " << level << " has no solution " << replay;
    const std::optional<double> maxSeconds = MaxSeconds(replay);
    ASSERT_TRUE(maxSeconds && *maxSeconds > 0.0) << replay << " must name its time: \"" << MAX_SECONDS_KEY << " S\"";

    const GameRun run = PlaySolution(level, replay, *maxSeconds, "");
    const std::string levelField = "{\"level\":" + std::to_string(level) + ",\"real_level\":" + std::to_string(level);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.starts_with(levelField)) << run.output;
    EXPECT_NE(run.output.find("\"result\":\"win\""), std::string::npos) << run.output;
    const int ink = InkUsed(run.output);
    EXPECT_GT(ink, 0) << run.output;
    if (!SCARCE_INK_LEVELS.contains(level)) {
        EXPECT_LE(ink, INK_CAPACITY * INK_SHARE_LIMIT) << "the solution spends more than 90 % of the ink: " << run.output;
    }
}

TEST_P(Solution, StillWinsWhenDrawnALittleToOneSide) {
    const int level = GetParam();
    if (PRECISION_LEVELS.contains(level)) {
        GTEST_SKIP() << "a precision level: " << PRECISION_LEVELS.at(level);
    }
    const fs::path replay = SOLUTIONS / (std::to_string(level) + ".replay");
    const std::optional<double> maxSeconds = MaxSeconds(replay);
    ASSERT_TRUE(maxSeconds && *maxSeconds > 0.0) << replay;
    const std::string shift = std::to_string(SHIFT);
    const std::string minus = std::to_string(-SHIFT);
    int wins = 0;
    std::string report;
    for (const std::string& by : {shift + ",0", minus + ",0", "0," + shift, "0," + minus}) {
        const GameRun run = PlaySolution(level, replay, *maxSeconds, by);
        wins += Won(run) ? 1 : 0;
        report += by + ": " + run.output;
    }
    EXPECT_GE(wins, 3) << report;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Solution, testing::ValuesIn(ShippedLevels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST(Solutions, TheShippedLevelsAreFound) { EXPECT_FALSE(ShippedLevels().empty()) << RESOURCES / "Levels"; }

}  // namespace
