// A long session in one process: every level's solution in a row, twice,
// each level left through the win panel as a player leaves it and built once
// more in place before its solution plays. The live heap is reported level
// by level; over the second round it must stay flat, or something leaks as
// levels come and go. LeakSanitizer looks at the rest when the test ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime (its header is not installed with gcc here).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIElement.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "support/ShippedLevels.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using namespace inkloop;

const fs::path SOURCE_DIR = INKLOOP_SOURCE_DIR;
// How much the live heap may grow over the second round, once the caches of
// templates and pictures have filled in the first: far less than what one
// level's objects take (a ring alone is over a hundred objects), so a level
// that leaves anything behind shows.
constexpr double GROWTH_ALLOWANCE_BYTES = 128.0 * 1024;
// Long enough for the win panel and the coins to leave the screen.
constexpr double SETTLE_SECONDS = 2.0;

std::size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

class Soak : public testing::Test {
protected:
    fs::path data = fs::temp_directory_path() / ("inkloop-soak-" + std::to_string(::getpid()));
    std::optional<GameSession> session;

    void SetUp() override {
        fs::remove_all(data);
        fs::create_directories(data);
        GameSessionOptions options;
        options.resourcesDir = SOURCE_DIR / "resources";
        options.dataDir = data;
        options.testLevel = 1;
        options.adsMode = "never";  // no forced advert between levels
        session.emplace(options);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
    }
    void TearDown() override {
        session.reset();
        fs::remove_all(data);
    }

    GameManager& Manager() { return *session->Manager(); }

    std::size_t ObjectCount() {
        std::size_t count = 0;
        session->Scene().ForEachObject([&count](platform::SceneObject&) { return ++count > 0; }, true);
        return count;
    }

    // Runs frames until done() or `seconds` of the virtual clock have gone.
    bool RunUntil(double seconds, const std::function<bool()>& done) {
        const double end = session->RealSeconds() + seconds;
        while (!done() && session->RealSeconds() < end) {
            session->RunFrame();
        }
        return done();
    }

    bool WaitForLevelStart(const std::function<void()>& act) {
        const int starts = Manager().LevelStartCount();
        act();
        return RunUntil(20.0, [&] { return Manager().LevelStartCount() > starts; });
    }

    // Plays the level's solution from the level's start; true once it is won.
    bool PlaySolution(int level) {
        auto replay = platform::Replay::Load(SOURCE_DIR / "tests/solutions" / (std::to_string(level) + ".replay"));
        if (!replay) {
            return false;
        }
        const double budget = replay->Duration() + 15.0;
        const int wins = Manager().WinCount();
        platform::ReplayPlayer player(std::move(*replay), session->Pointer(), [this] {
            return Manager().SecondsSinceLevelStart(session->RealSeconds());
        });
        const bool won = RunUntil(budget, [&] { return Manager().WinCount() > wins; });
        return won;
    }
};

TEST_F(Soak, EverySolutionInARowTwiceWithoutGrowth) {
    const std::vector<int> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    platform::LogCapture quiet;  // levels log what they skip; the report below is what counts
    std::vector<std::vector<std::size_t>> heap(2);
    for (int round = 0; round < 2; ++round) {
        for (int level : levels) {
            ASSERT_EQ(GameGlobalStatic::RealLevel(), level) << "round " << round;
            // A restart first: the level torn down and built again in place.
            // Once the win panel of the level before has gone, the level is torn
            // down and built again in place, and its solution plays from its start.
            RunUntil(SETTLE_SECONDS, [] { return false; });
            ASSERT_TRUE(WaitForLevelStart([&] { Manager().GenNewLevelData(false); })) << "level " << level;
            ASSERT_TRUE(PlaySolution(level)) << "round " << round << ": the solution of level " << level << " did not win";
            UIManager* ui = UIManager::Instance();
            ASSERT_NE(ui, nullptr);
            ASSERT_TRUE(RunUntil(10.0, [&] { return ui->winNoThankUIE && ui->winNoThankUIE->IsShown(); }))
                << "level " << level << ": no win panel";
            ASSERT_TRUE(WaitForLevelStart([&] { ui->TapNoThanks(); })) << "level " << level << " was not left";
            heap[round].push_back(LiveHeapBytes());
            std::printf("soak round %d after level %d: %zu KB live, %zu objects\n", round + 1, level,
                        heap[round].back() / 1024, ObjectCount());
        }
    }
    const double growth = static_cast<double>(heap[1].back()) - static_cast<double>(heap[1].front());
    EXPECT_LT(growth, GROWTH_ALLOWANCE_BYTES) << "the live heap grew by " << growth / 1024.0
                                              << " KB over the second round";
    const std::size_t firstRoundMost = *std::max_element(heap[0].begin(), heap[0].end());
    const std::size_t secondRoundMost = *std::max_element(heap[1].begin(), heap[1].end());
    EXPECT_LT(static_cast<double>(secondRoundMost) - static_cast<double>(firstRoundMost), GROWTH_ALLOWANCE_BYTES)
        << "the second round needs more than the first";
}

}  // namespace
