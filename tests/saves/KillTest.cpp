// Saved progress under SIGKILL: a scripted session of the real game (wins, taps on
// store pencils that buy or choose them, settings toggles, store reward videos,
// each one save) is killed at
// random moments, again and again,
// and after each kill the saved state must be one the session had: the one after
// its last finished action, or the one after the action it was in, never a mix.
//
// The session is this test program run again as a child, filtered to the
// disabled test below; it reports each action on a pipe before and after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "game/GameSession.h"
#include "game/GameContext.h"
#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"
#include "platform/services/AdListener.h"
#include "platform/storage/Prefs.h"
#include "ui/UIManager.h"

using namespace inkloop;
namespace fs = std::filesystem;

namespace {

constexpr int REPORT_FD = 3;  // the session's reports to the test
constexpr int ACK_FD = 4;     // the test's go-ahead after it has read the saved state
constexpr int KILLS = 100;
constexpr int PENCILS = 6;  // in the store
constexpr const char* STORE_PENCIL_PREFIX = "StorePencil_";

const std::string_view SETTINGS[] = {Constants::MUSIC_ON, Constants::SOUND_ON, Constants::VIBRATION_ON};

// What the kill test compares: every key the session's actions write.
struct SavedState {
    int coins = 0;
    int displayLevel = 1;
    int realLevel = 1;
    bool tipKey = false;  // of the real level saved
    int pencil = 1;
    std::string ownedPencils;
    std::map<std::string_view, int> settings;
    int rewardVideosLeft = 3;  // today's

    static SavedState Read(const fs::path& dataDir, const std::string& todayKey) {
        platform::Prefs prefs(dataDir);
        SavedState state;
        state.coins = prefs.GetInt(Constants::MY_COIN, 0);
        state.displayLevel = prefs.GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 1);
        state.realLevel = prefs.GetInt(Constants::CURRENT_LEVEL_CACHE_KEY, 1);
        state.tipKey = prefs.HasKey(std::string(Constants::CACHE_TIP_PREFIX) + std::to_string(state.realLevel));
        state.pencil = prefs.GetInt(Constants::CURRENT_PENCIL_INDEX_CACHE, 1);
        state.ownedPencils = prefs.GetString(Constants::PURCHASED_PENCILS, "");
        for (std::string_view key : SETTINGS) {
            state.settings[key] = prefs.GetInt(key, 1);
        }
        state.rewardVideosLeft = prefs.GetInt(todayKey, 3);
        return state;
    }

    [[nodiscard]] std::string Text() const {
        return "coins " + std::to_string(coins) + ", display level " + std::to_string(displayLevel) +
               ", real level " + std::to_string(realLevel) + ", pencil " + std::to_string(pencil) + ", owned '" +
               ownedPencils + "', music " + std::to_string(settings.at(Constants::MUSIC_ON)) + ", sound " +
               std::to_string(settings.at(Constants::SOUND_ON)) + ", vibration " +
               std::to_string(settings.at(Constants::VIBRATION_ON)) + ", reward videos left " +
               std::to_string(rewardVideosLeft);
    }

    bool operator==(const SavedState&) const = default;
};

// Whether after is what one finished action turns before into.
bool IsWinOf(const SavedState& before, const SavedState& after, int levelCount) {
    SavedState won = before;
    won.coins = GameGlobalStatic::SaturatedAdd(before.coins, Constants::BONUS_COMPLETED_LEVEL);
    won.displayLevel = GameGlobalStatic::SaturatedAdd(before.displayLevel, 1);
    won.realLevel = GameGlobalStatic::RealLevelOf(won.displayLevel, levelCount);
    won.tipKey = after.tipKey;  // of another level file
    return after == won;
}

// A tap on a store pencil: choosing it when it is owned, else buying it (the price
// taken, the owned list grown by it, it chosen). Too few coins change nothing.
bool IsPencilTapOf(const SavedState& before, const SavedState& after, int pencil) {
    const std::string item = std::to_string(pencil);
    const std::string owned = "," + before.ownedPencils + ",1,";
    SavedState tapped = before;
    tapped.pencil = pencil;
    if (owned.find("," + item + ",") != std::string::npos) {
        return after == tapped;
    }
    tapped.coins = after.coins;
    tapped.ownedPencils = after.ownedPencils;
    return after == tapped && after.coins < before.coins && after.ownedPencils.starts_with(before.ownedPencils) &&
           after.ownedPencils.ends_with("," + item);
}

bool IsToggleOf(const SavedState& before, const SavedState& after, std::string_view setting) {
    SavedState toggled = before;
    toggled.settings[setting] = before.settings.at(setting) == 1 ? 0 : 1;
    return after == toggled;
}

bool IsRewardOf(const SavedState& before, const SavedState& after) {
    SavedState rewarded = before;
    rewarded.coins = GameGlobalStatic::SaturatedAdd(before.coins, Constants::BONUS_LOOK_REWARDED_VIDEO);
    rewarded.rewardVideosLeft = before.rewardVideosLeft - 1;
    return after == rewarded;
}

void Report(const std::string& line) {
    const std::string text = line + "\n";
    if (write(REPORT_FD, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        _exit(3);
    }
}

// An action is finished: wait until the test has read what it saved.
void ReportDone() {
    Report("done");
    char go = 0;
    if (read(ACK_FD, &go, 1) != 1) {
        _exit(3);
    }
}

// Reads the session's report line by line.
class ReportReader final {
public:
    explicit ReportReader(int fd) : fd(fd) {}
    // False at the end of the report. The wait is a guard against a hung session.
    bool Next(std::string& line) {
        while (true) {
            if (const auto end = pending.find('\n'); end != std::string::npos) {
                line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return true;
            }
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 120000) <= 0) {
                return false;
            }
            char buffer[256];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            pending.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    int fd;
    std::string pending;
};

struct Session {
    pid_t pid = -1;
    int reports = -1;
    int acks = -1;
};

Session StartSession(const fs::path& dataDir, unsigned seed) {
    int reports[2];
    int acks[2];
    if (pipe(reports) != 0 || pipe(acks) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(reports[1], REPORT_FD);
        dup2(acks[0], ACK_FD);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("INKLOOP_KILL_DATA", dataDir.c_str(), 1);
        setenv("INKLOOP_KILL_SEED", std::to_string(seed).c_str(), 1);
        execl("/proc/self/exe", "test_saves", "--gtest_also_run_disabled_tests",
              "--gtest_filter=KillSession.DISABLED_ScriptedSession", static_cast<char*>(nullptr));
        _exit(4);
    }
    close(reports[1]);
    close(acks[0]);
    return {child, reports[0], acks[1]};
}

}  // namespace

// The scripted session, run only as the child of the test below: the real game on
// the shipped content, playing one action after another until it is killed.
TEST(KillSession, DISABLED_ScriptedSession) {
    const char* dataDir = std::getenv("INKLOOP_KILL_DATA");
    const char* seedText = std::getenv("INKLOOP_KILL_SEED");
    ASSERT_TRUE(dataDir != nullptr && seedText != nullptr) << "run by Kill.SavedStateIsNeverAMix";
    GameSessionOptions options;
    options.resourcesDir = fs::path(INKLOOP_SOURCE_DIR) / "resources";
    options.dataDir = dataDir;
    GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    GameManager& manager = *session.Manager();
    UIManager& ui = *UIManager::Instance();
    std::mt19937 random(static_cast<unsigned>(std::stoul(seedText)));
    const std::string todayKey = std::string(Constants::CACHE_DAY_STORE_AD_PREFIX) + GameContext::Today();
    Report("levels " + std::to_string(GameGlobalStatic::levelCount) + " " + todayKey);
    while (true) {
        const unsigned kind = random() % 6;
        if (kind < 3) {
            // A win as the bird ends a level; the save comes 0.5 s later.
            GameGlobalStatic::gameState = GAME_STATE::END;
            const int wins = manager.WinCount();
            manager.BeginWin();
            session.RunSeconds(0.45);
            Report("win");
            // A level that ends itself during the wait pays nothing; the test allows that.
            for (int frame = 0; frame < 60 && manager.WinCount() == wins; ++frame) {
                session.RunFrame();
            }
            ReportDone();
            manager.ToNextLevel(false);
            session.RunSeconds(0.1);
        } else if (kind == 3) {
            const unsigned which = random() % 3;
            Report("toggle " + std::string(SETTINGS[which]));
            (which == 0 ? ui.TapMusic() : which == 1 ? ui.TapSound() : ui.TapVibration());
            ReportDone();
            session.RunFrame();
        } else if (kind == 4) {
            // A finished store reward video. The store's button stops at the day's
            // limit; its completion is called here past it too, as only its save matters.
            Report("reward");
            ui.StoreLimitRewardedAdCallback(platform::AdShowResult::Finished);
            ReportDone();
            session.RunFrame();
        } else {
            // A store pencil that is not the current one, so the choice shows whether it was saved.
            const int pencil = 1 + static_cast<int>((GameGlobalStatic::currentPencil + random() % (PENCILS - 1)) % PENCILS);
            ASSERT_TRUE(ui.storePencilContent);
            platform::SceneObject* item =
                ui.storePencilContent->GetObject().Child(std::string(STORE_PENCIL_PREFIX) + std::to_string(pencil));
            ASSERT_NE(item, nullptr) << "no store pencil " << pencil;
            Report("pencil " + std::to_string(pencil));
            ui.TapPencilItem(item->RefTo(&item->GetTransform()));
            ReportDone();
            session.RunFrame();
        }
    }
}

TEST(Kill, SavedStateIsNeverAMix) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const platform::ScratchFolder scratch("inkloop-kill");
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path dataDir = scratch.Path();

    // The session names today's key of the store reward videos when it starts.
    std::string todayKey = std::string(Constants::CACHE_DAY_STORE_AD_PREFIX) + "?";
    SavedState saved = SavedState::Read(dataDir, todayKey);
    int levelCount = 0;
    int inActions = 0;
    using Clock = std::chrono::steady_clock;
    std::map<std::string, Clock::duration> slowest;  // per kind of action, by its first letters
    for (int run = 0; run < KILLS && !HasFatalFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " from " + saved.Text());
        const Session child = StartSession(dataDir, random());
        ASSERT_GT(child.pid, 0);
        ReportReader report(child.reports);
        // Killed in one of its first few actions, at a random moment within about as
        // long as such an action has taken so far: mostly in the middle of its save.
        const int killAt = 1 + static_cast<int>(random() % 4);
        SavedState finished = saved;
        std::string action;
        Clock::time_point actionStart;
        int started = 0;
        std::string line;
        while (report.Next(line)) {
            if (line.starts_with("levels ")) {
                std::istringstream words(line.substr(7));
                words >> levelCount >> todayKey;
                saved = SavedState::Read(dataDir, todayKey);
                finished = saved;
            } else if (line == "done") {
                if (started < killAt) {
                    slowest[action.substr(0, 3)] = std::max(slowest[action.substr(0, 3)], Clock::now() - actionStart);
                }
                finished = SavedState::Read(dataDir, todayKey);
                action.clear();
                if (started < killAt && write(child.acks, "g", 1) != 1) {
                    break;
                }
            } else {
                action = line;
                actionStart = Clock::now();
                if (++started == killAt) {
                    const auto window = std::max<Clock::duration>(slowest[action.substr(0, 3)], std::chrono::milliseconds(1));
                    std::this_thread::sleep_for(window * std::uniform_real_distribution<double>(0.0, 1.2)(random));
                    kill(child.pid, SIGKILL);
                }
            }
        }
        close(child.reports);
        close(child.acks);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the session ended by itself, status "
                                                                        << status;
        ASSERT_GT(levelCount, 0) << "the session never started";

        platform::LogCapture log;
        const SavedState now = SavedState::Read(dataDir, todayKey);
        EXPECT_EQ(log.Lines(), 0) << log.Text();
        bool possible = now == finished;
        if (action == "win") {
            possible = possible || IsWinOf(finished, now, levelCount);
        } else if (action.starts_with("pencil ")) {
            possible = possible || IsPencilTapOf(finished, now, std::stoi(action.substr(7)));
        } else if (action.starts_with("toggle ")) {
            possible = possible || IsToggleOf(finished, now, action.substr(7));
        } else if (action == "reward") {
            possible = possible || IsRewardOf(finished, now);
        }
        inActions += action.empty() ? 0 : 1;
        ASSERT_TRUE(possible) << "killed in '" << action << "' after " << finished.Text() << ", saved " << now.Text();
        saved = now;
    }
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
    std::cout << inActions << " of " << KILLS << " kills landed inside an action\n";
    // Kills that only ever fell between actions would test nothing but a quiet store.
    EXPECT_GT(inActions, 0) << "no kill landed inside an action";
}
