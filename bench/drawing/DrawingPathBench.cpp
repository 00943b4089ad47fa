// The whole drawing path for one ink's worth of dots: a replayed zigzag
// through the pointer source, the controller's queries, the stroke's band,
// the magic line's 1200 dots and the physics steps, in the game scene on the
// virtual clock. Reported per dot laid.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "drawing/DotLineFactory.h"
#include "game/GameSession.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"

using namespace inkloop;
using namespace inkloop::platform;
namespace fs = std::filesystem;

namespace {

// A scratch copy of the content, for the data the session writes beside it.
fs::path PrepareContent() {
    const fs::path root = fs::temp_directory_path() / ("inkloop-drawing-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(INKLOOP_SOURCE_DIR) / "resources", root / "resources", fs::copy_options::recursive);
    fs::create_directories(root / "data");
    return root;
}

// Rows across the top half of the screen, far from the level's objects.
std::string Zigzag() {
    std::ostringstream text;
    text << "polyline 0 3000";
    for (int row = 0; row < 14; ++row) {
        const double y = 200.0 + 40.0 * row;
        text << " " << (row % 2 == 0 ? 120 : 960) << " " << y << " " << (row % 2 == 0 ? 960 : 120) << " " << y;
    }
    text << "\n";
    return text.str();
}

void BM_DrawAWholeInk(benchmark::State& state) {
    const fs::path root = PrepareContent();
    const auto replay = Replay::Parse(Zigzag());
    long dots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameSessionOptions options;
        options.resourcesDir = root / "resources";
        options.dataDir = root / "data";
        options.testLevel = 1;
        auto session = std::make_unique<GameSession>(options);
        std::string error;
        if (!session->Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        session->RunFrame();
        const double start = session->RealSeconds();
        ReplayPlayer player(*replay, session->Pointer(), [&] { return session->RealSeconds() - start; });
        state.ResumeTiming();
        while (!player.Finished()) {
            session->RunFrame();
        }
        state.PauseTiming();
        dots += DotLineFactory::Instance()->UsedInk();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["per_dot"] = benchmark::Counter(static_cast<double>(dots),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(root);
}
BENCHMARK(BM_DrawAWholeInk)->Unit(benchmark::kMillisecond);

}  // namespace
