// What a frame of ordinary play costs: each shipped level 1-5 played headless
// with its solution replay to the win, every frame's CPU time taken on its own.
// Budget: a median frame of 0.15 ms or less on every level. The start-up
// figure is a new session built, started and run to the end of its first
// frame (budget: 20 ms of CPU); `farm-bench` measures the whole process.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"

namespace fs = std::filesystem;
using namespace inkloop;
using bench::Quantile;
using bench::ThreadCpuMs;

namespace {

constexpr double LONGEST_PLAY_SECONDS = 30.0;

// A fresh data folder for each session, so saved progress never carries over.
fs::path FreshDataFolder() {
    static int count = 0;
    const fs::path folder =
        fs::temp_directory_path() / ("inkloop-bench-frames-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

GameSessionOptions OptionsFor(int level, const fs::path& data) {
    GameSessionOptions options;
    options.resourcesDir = fs::path(INKLOOP_SOURCE_DIR) / "resources";
    options.dataDir = data;
    options.testLevel = level;
    return options;
}

void BM_LevelFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path replayFile = fs::path(INKLOOP_SOURCE_DIR) / "tests/solutions" / (std::to_string(level) + ".replay");
    platform::LogCapture quiet;
    std::vector<double> frames;
    bool won = true;
    for (auto _ : state) {
        const fs::path data = FreshDataFolder();
        {
            GameSession session(OptionsFor(level, data));
            std::string error;
            auto replay = platform::Replay::Load(replayFile);
            if (!replay || !session.Start(error)) {
                state.SkipWithError(("level " + std::to_string(level) + " cannot start: " + error).c_str());
                return;
            }
            GameManager* manager = session.Manager();
            platform::ReplayPlayer player(std::move(*replay), session.Pointer(), [&session, manager] {
                return manager->SecondsSinceLevelStart(session.RealSeconds());
            });
            while (manager->WinCount() == 0 && session.RealSeconds() < LONGEST_PLAY_SECONDS) {
                const double before = ThreadCpuMs();
                session.RunFrame();
                frames.push_back(ThreadCpuMs() - before);
            }
            won = won && manager->WinCount() > 0;
        }
        fs::remove_all(data);
    }
    if (!won) {
        state.SkipWithError("the solution no longer wins");
        return;
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    double total = 0.0;
    for (double frame : frames) {
        total += frame;
    }
    state.counters["mean_ms"] = total / static_cast<double>(frames.size());
    state.counters["median_ms"] = Quantile(frames, 0.5);
    state.counters["p99_ms"] = Quantile(frames, 0.99);
    state.counters["max_ms"] = Quantile(frames, 1.0);
}

void BM_HeadlessStartup(benchmark::State& state) {
    platform::LogCapture quiet;
    std::vector<double> startups;
    for (auto _ : state) {
        const fs::path data = FreshDataFolder();
        {
            const double before = ThreadCpuMs();
            GameSession session(OptionsFor(1, data));
            std::string error;
            if (!session.Start(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            session.RunFrame();
            startups.push_back(ThreadCpuMs() - before);
        }
        fs::remove_all(data);
    }
    state.counters["median_cpu_ms"] = Quantile(startups, 0.5);
}

}  // namespace

BENCHMARK(BM_LevelFrames)->DenseRange(1, 5)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessStartup)->Iterations(20)->Unit(benchmark::kMillisecond);
