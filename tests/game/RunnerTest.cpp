// The game binary as a player or CI runs it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/Constants.h"
#include "platform/storage/Prefs.h"
#include "support/GameBinary.h"

TEST_F(GameFixture, HeadlessRunPrintsOneJsonLine) {
    const GameRun run = RunGame("--headless --level 1 --max-seconds 2 --resources " + resources.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "{\"level\":1,\"real_level\":1,\"result\":\"timeout\",\"seconds\":2,\"ink_used\":0,\"strokes\":0,"
                          "\"wins\":0,\"losses\":0,\"coins\":0}\n");
}

// A window run that ends (its time is up, the window closed, a SIGTERM) tears the
// game down while the window's scene still stands: the sanitizers see no use of
// freed memory on the way out.
TEST_F(GameFixture, AWindowRunEndsCleanly) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The offscreen window makes SDL load and unload driver libraries whose own
    // allocations the leak checker can only report as from an unknown module;
    // the use of freed memory this test is about is caught with leaks off.
    const GameRun run = RunGame("--level 1 --max-seconds 0.5 --resources " + resources.string() + " --data-dir " +
                                data.string(), false, "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(GameFixture, LevelFortyOnePlaysFileOneAndSavesOnlyTheRealLevel) {
    UseLevelCount(40);
    const GameRun run = RunGame("--headless --level 41 --max-seconds 0.5 --expect win --resources " + resources.string() +
                            " --data-dir " + data.string());
    EXPECT_NE(run.output.find("\"level\":41,\"real_level\":1,\"result\":\"timeout\""), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 1) << "a win was expected and did not come";
    inkloop::platform::Prefs prefs(data);
    EXPECT_EQ(prefs.GetInt(inkloop::Constants::CURRENT_LEVEL_CACHE_KEY), 1);
    EXPECT_FALSE(prefs.HasKey(inkloop::Constants::DISPLAY_LEVEL_CACHE_KEY));
}

// As --help says: a level chosen on the command line is played as in play, so its
// win saves the next level, where the next run without --level goes on.
TEST_F(GameFixture, AWinOfALevelChosenOnTheCommandLineIsSaved) {
    const std::string common = " --resources " + resources.string() + " --data-dir " + data.string();
    const std::string solution = std::string(INKLOOP_SOURCE_DIR) + "/tests/solutions/2.replay";
    const GameRun won = RunGame("--headless --level 2 --replay " + solution + " --expect win" + common);
    ASSERT_EQ(won.exitCode, 0) << won.output;
    const GameRun next = RunGame("--headless --max-seconds 0.1" + common);
    EXPECT_NE(next.output.find("\"level\":3,\"real_level\":3,"), std::string::npos) << next.output;
    EXPECT_NE(RunGame("--help").output.find("a win saves the"), std::string::npos);
}

TEST_F(GameFixture, CheckContentListsDefectsAndFails) {
    EXPECT_EQ(RunGame("--check-content --resources " + resources.string()).exitCode, 0);
    Write("LevelConfigs/2.xml", "<LevelConfig initPlayerStatus=\"two\"/>");
    const GameRun run = RunGame("--check-content --resources " + resources.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("LevelConfigs/2.xml:1: initPlayerStatus: a whole number expected"), std::string::npos)
        << run.output;
}

TEST_F(GameFixture, MistakesOnTheCommandLineAreRefused) {
    EXPECT_EQ(RunGame("--level zero").exitCode, 2);
    EXPECT_EQ(RunGame("--help").exitCode, 0);
}

// tests/levels/fallen-host: a ring the bird enters falls into a bound and the
// rest of the ink is spent. The ink runs out at about 5.6 s and the last
// stroke has fallen into the bound by about 7 s; the level must be lost within
// 5 s of that instead of waiting for ever on a bird that hovers.
TEST_F(GameFixture, ALevelWhoseRingFallsWithTheBirdIntoABoundIsLostOnceAllRests) {
    namespace fs = std::filesystem;
    const fs::path level = fs::path(INKLOOP_SOURCE_DIR) / "tests/levels/fallen-host";
    for (const char* folder : {"Levels", "LevelConfigs"}) {
        fs::remove_all(resources / folder);
        fs::copy(level / folder, resources / folder, fs::copy_options::recursive);
    }
    const GameRun run = RunGame("--headless --level 1 --replay " + (level / "lose.replay").string() +
                                " --expect lose --max-seconds 12 --resources " + resources.string() + " --data-dir " +
                                data.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"result\":\"lose\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"ink_used\":1200"), std::string::npos) << run.output;
}

namespace {

// Runs the game with a stop signal already waiting for it: the signal is blocked
// before the game starts and sent at once, so it arrives when the game unblocks it
// to listen, whatever the timing.
GameRun RunGameStoppedBy(int signal, const std::string& arguments) {
    std::vector<std::string> words{INKLOOP_BINARY};
    std::istringstream split(arguments);
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    sigset_t stop;
    sigset_t previous;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    pthread_sigmask(SIG_BLOCK, &stop, &previous);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(out[1]);
    kill(child, signal);
    GameRun run;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST_F(GameFixture, AHeadlessRunEndsCleanlyOnSigtermAndSigint) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const GameRun run =
            RunGameStoppedBy(signal, "--headless --level 1 --max-seconds 30000 --resources " + resources.string());
        EXPECT_EQ(run.exitCode, 128 + signal);
        EXPECT_NE(run.output.find("\"level\":1,\"real_level\":1,\"result\":\"stopped\""), std::string::npos)
            << run.output;
    }
}

TEST_F(GameFixture, AHeadlessRunRecordsWhatItPlays) {
    const std::string recorded = (root / "recorded.replay").string();
    const std::string solution = std::string(INKLOOP_SOURCE_DIR) + "/tests/solutions/1.replay";
    const std::string common = " --headless --level 1 --expect win --resources " + resources.string();
    const GameRun first = RunGame("--replay " + solution + " --record " + recorded + common);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const GameRun again = RunGame("--replay " + recorded + common);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output, first.output) << "the recording plays the same game";
}

TEST_F(GameFixture, OutputThatCannotBeWrittenFailsTheRun) {
    const std::string nowhere = (root / "no-such-folder").string();
    const std::string common = " --headless --level 1 --max-seconds 0.5 --resources " + resources.string();
    const GameRun screenshot = RunGame("--screenshot " + nowhere + "/shot.png" + common);
    EXPECT_EQ(screenshot.exitCode, 4);
    EXPECT_NE(screenshot.output.find("\"result\":\"timeout\""), std::string::npos) << screenshot.output;
    const GameRun record = RunGame("--record " + nowhere + "/run.replay" + common);
    EXPECT_EQ(record.exitCode, 3);
    EXPECT_NE(record.output.find("\"result\":\"error\""), std::string::npos) << record.output;
}
