// How long building a level of 200 objects from its level file takes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace fs = std::filesystem;
using namespace inkloop;

namespace {

// One scale serves x and y, while z stays 1. The name and asset go into the XML unescaped, so they
// must not hold quotes, ampersands or angle brackets.
std::string Object(const std::string& name, const std::string& asset, float x, float y, float rz, float s) {
    std::ostringstream xml;
    xml << "  <Object name=\"" << name << "\" asset=\"" << asset << "\"><P>"
        << "<position><x>" << x << "</x><y>" << y << "</y><z>0</z></position>"
        << "<rotation><x>0</x><y>0</y><z>" << rz << "</z></rotation>"
        << "<scale><x>" << s << "</x><y>" << s << "</y><z>1</z></scale></P></Object>\n";
    return xml.str();
}

// 10 rings, the bird and 189 obstacles of three kinds on a grid.
std::string LevelOfTwoHundred() {
    std::string xml = "<scene>\n";
    xml += Object("Lines_InitLine_1", "Lines_Ring", -3, -6, 0, 1);
    xml += Object("Birds_Player", "Birds_Player1", -3, -6, 0, 1);
    // Nine more rings in columns of x -4, 0 and 4, with i / 3 as an integer row: ring 1 lands at
    // (0, -2), and ring 9, the final one, at (-4, 10).
    for (int i = 1; i < 10; ++i) {
        xml += Object("Lines_" + std::to_string(i), i == 9 ? "Lines_FinalRing" : "Lines_Ring", -4.0f + (i % 3) * 4.0f,
                      -2.0f + (i / 3) * 4.0f, 0, 0.8f);
    }
    const char* assets[] = {"Obstacles_Box", "Obstacles_BoxDynamic", "Obstacles_CircleDynamic"};
    // Nine rows of 21, 63 of each kind. The last, i = 188, is column 20 of row 8, at (5, 7).
    for (int i = 0; i < 189; ++i) {
        const std::string asset = assets[i % 3];
        // Remainder 2 is also the index of the circle asset, so the name and the asset must change
        // together.
        const std::string name = i % 3 == 2 ? "CircleDynamic_" + std::to_string(i) : "Obstacle_" + std::to_string(i);
        xml += Object(name, asset, -5.0f + (i % 21) * 0.5f, -9.0f + (i / 21) * 2.0f, static_cast<float>(i * 7 % 90), 0.3f);
    }
    return xml + "</scene>\n";
}

void BM_BuildLevelOf200Objects(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("inkloop-bench-level-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(INKLOOP_SOURCE_DIR) / "resources", root / "resources", fs::copy_options::recursive);
    // Replaces level 1 in the scratch copy only, and before the session starts, since testLevel =
    // 1 selects that level.
    std::ofstream(root / "resources/Levels/1.xml") << LevelOfTwoHundred();
    fs::create_directories(root / "data");
    platform::LogCapture quiet;
    {
        GameSessionOptions options;
        options.resourcesDir = root / "resources";
        options.dataDir = root / "data";
        options.testLevel = 1;
        GameSession session(options);
        std::string error;
        if (!session.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        platform::Transform& env = *session.Manager()->env;
        for (auto _ : state) {
            state.PauseTiming();
            // Emptied outside the timing, so each import starts from a bare env and objects do not
            // pile up between iterations. The loop relies on DestroyImmediate taking the child off
            // env at once; a deferred removal would leave ChildCount unchanged.
            while (env.ChildCount() > 0) {
                session.Scene().DestroyImmediate(env.GetChild(0).GetObject());
            }
            state.ResumeTiming();
            benchmark::DoNotOptimize(GameGlobalStatic::ImportLevelData(env));
        }
        // Read after the last import, which nothing clears, so it counts the children of a single
        // build.
        state.counters["objects"] = static_cast<double>(env.ChildCount());
    }
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BuildLevelOf200Objects)->Unit(benchmark::kMillisecond);
