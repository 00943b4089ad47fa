// The heaviest play the game allows, as a budget: a level with every kind of
// moving part (a shuttling platform between its stoppers, a dozen dynamic
// boxes and balls, the start and final rings, the bird) into which the player
// draws all 1200 dots of ink as rings on top of one another, which then fall,
// overlap, hide each other's dots and pile up on the floor and the platform.
// Every frame is drawn offscreen, as on a phone, and timed apart from the
// simulation. Budgets: simulation p99 under 4 ms a frame, start-up to the first
// interactive frame under 500 ms, peak memory under 150 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/DotLineFactory.h"
#include "FrameTiming.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "world/DotLine.h"
#include "world/DynamicObject.h"

namespace fs = std::filesystem;
using namespace inkloop;
using bench::Quantile;
using bench::ThreadCpuMs;

namespace {

constexpr double PLAY_SECONDS = 20.0;
constexpr int LEVEL = 1;

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Object(const std::string& name, const std::string& asset, float x, float y, float rz, float sx, float sy) {
    std::ostringstream xml;
    xml << "  <Object name=\"" << name << "\" asset=\"" << asset << "\"><P>"
        << "<position><x>" << x << "</x><y>" << y << "</y><z>0</z></position>"
        << "<rotation><x>0</x><y>0</y><z>" << rz << "</z></rotation>"
        << "<scale><x>" << sx << "</x><y>" << sy << "</y><z>1</z></scale></P></Object>\n";
    return xml.str();
}

// The visible world is 11.25 x 20 units. The start ring and the bird sit on the
// floor at the left; the final ring is static high on the right, out of the
// pile's reach, so the level is played to the end of the bench.
std::string HeavyLevel() {
    std::string xml = "<scene>\n";
    xml += Object("Lines_InitLine_1", "Lines_Ring", -3.6f, -6.6f, 0, 1, 1);
    xml += Object("Lines_Final_1", "Lines_FinalRing", 4.3f, 8.6f, 0, 0.8f, 0.8f);
    xml += Object("Birds_Player", "Birds_Player1", -3.6f, -6.6f, 0, 1, 1);
    xml += Object("Floor_1", "Obstacles_Box", 0, -8.2f, 0, 11, 0.4f);
    xml += Object("Wall_1", "Obstacles_Box", -5.5f, -3, 0, 0.3f, 10.5f);
    xml += Object("Wall_2", "Obstacles_Box", 5.5f, -3, 0, 0.3f, 10.5f);
    xml += Object("MovingPlatform_1", "Platforms_MovingPlatform", 0, -4.5f, 0, 1, 1);
    xml += Object("Stopper_1", "Platforms_Stopper", -3.4f, -4.5f, 0, 1, 1);
    xml += Object("Stopper_2", "Platforms_Stopper", 3.4f, -4.5f, 0, 1, 1);
    for (int i = 0; i < 12; ++i) {
        const bool box = i % 2 == 0;
        const std::string asset = box ? "Obstacles_BoxDynamic" : "Obstacles_CircleDynamic";
        xml += Object((box ? "BoxDynamic_" : "CircleDynamic_") + std::to_string(i), asset,
                      -4.4f + static_cast<float>(i % 6) * 1.75f, -1.5f + static_cast<float>(i / 6) * 1.2f,
                      static_cast<float>(i * 17 % 45), 0.6f, 0.6f);
    }
    xml += Object("Bound_1", "Bounds_Bound", 0, -10.8f, 0, 16, 1);
    xml += Object("PlayerBound_1", "Bounds_PlayerBound", 0, -10.8f, 0, 16, 1);
    return xml + "</scene>\n";
}

// Rings of radius 130 px (about 170 dots each) drawn one after another over the
// same spot, a little apart, until the ink runs out; each falls before the next.
std::string AllInkAsRings() {
    std::ostringstream replay;
    for (int ring = 0; ring < 8; ++ring) {
        const double at = 0.5 + 1.3 * ring;
        const int x = 540 + (ring % 2 == 0 ? -60 : 60);
        replay << "circle " << at << " " << x << " 560 130\n";
    }
    return replay.str();
}

struct Scratch {
    fs::path root;
    Scratch() {
        root = fs::temp_directory_path() / ("inkloop-bench-heavy-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::copy(fs::path(INKLOOP_SOURCE_DIR) / "resources", root / "resources", fs::copy_options::recursive);
        std::ofstream(root / "resources/Levels" / (std::to_string(LEVEL) + ".xml")) << HeavyLevel();
    }
    ~Scratch() { fs::remove_all(root); }
};

void BM_HeaviestLevel(benchmark::State& state) {
    platform::LogCapture quiet;
    Scratch scratch;
    std::vector<double> simulation;
    std::vector<double> rendering;
    double startupCpu = 0.0;
    double startupWall = 0.0;
    int rings = 0;
    int movingObstacles = 0;
    int inkUsed = 0;
    for (auto _ : state) {
        GameSessionOptions options;
        options.resourcesDir = scratch.root / "resources";
        options.dataDir = scratch.root / "data";
        options.testLevel = LEVEL;
        options.render = true;
        options.drawOnRequest = true;  // drawn below, where it is timed apart

        const double cpuBefore = ThreadCpuMs();
        const double wallBefore = WallMs();
        GameSession session(options);
        std::string error;
        if (!session.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        session.RunFrame();
        session.DrawNow();
        startupCpu = ThreadCpuMs() - cpuBefore;
        startupWall = WallMs() - wallBefore;

        auto replay = platform::Replay::Parse(AllInkAsRings());
        GameManager* manager = session.Manager();
        platform::ReplayPlayer player(std::move(*replay), session.Pointer(), [&session, manager] {
            return manager->SecondsSinceLevelStart(session.RealSeconds());
        });
        while (session.RealSeconds() < PLAY_SECONDS && manager->WinCount() == 0 && manager->LoseCount() == 0) {
            const double beforeFrame = ThreadCpuMs();
            session.RunFrame();
            const double beforeDraw = ThreadCpuMs();
            session.DrawNow();
            const double afterDraw = ThreadCpuMs();
            simulation.push_back(beforeDraw - beforeFrame);
            rendering.push_back(afterDraw - beforeDraw);
        }
        if (manager->WinCount() > 0 || manager->LoseCount() > 0) {
            state.SkipWithError("the level ended before the bench did: the scenario no longer holds");
            return;
        }
        rings = static_cast<int>(session.Scene().FindObjectsOfType<DotLine>().size()) - 2;
        movingObstacles = 0;
        for (const auto& obstacle : session.Scene().FindObjectsOfType<DynamicObject>()) {
            movingObstacles += obstacle->GetObject().CompareTag("ObstacleDynamic") ? 1 : 0;
        }
        inkUsed = DotLineFactory::Instance() ? DotLineFactory::Instance()->UsedInk() : 0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["drawn_rings"] = rings;
    state.counters["dynamic_obstacles"] = movingObstacles;
    state.counters["ink_used"] = inkUsed;
    state.counters["sim_median_ms"] = Quantile(simulation, 0.5);
    state.counters["sim_p99_ms"] = Quantile(simulation, 0.99);
    state.counters["sim_max_ms"] = Quantile(simulation, 1.0);
    state.counters["render_median_ms"] = Quantile(rendering, 0.5);
    state.counters["render_p99_ms"] = Quantile(rendering, 0.99);
    state.counters["startup_cpu_ms"] = startupCpu;
    state.counters["startup_wall_ms"] = startupWall;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(BM_HeaviestLevel)->Iterations(1)->Unit(benchmark::kMillisecond);
