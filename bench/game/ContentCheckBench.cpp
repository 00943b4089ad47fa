// The content check over a level of many objects: the time must grow with
// the file, not with its square (each object's line is a look-up, each
// template is read once).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "game/ContentChecker.h"
#include "game/GameWorld.h"
#include "platform/content/Resources.h"

namespace {

namespace fs = std::filesystem;
using namespace inkloop;

// A copy of the shipped content whose level 1 holds `objects` more boxes.
fs::path ContentWithBigLevel(int objects) {
    const fs::path root = fs::temp_directory_path() / ("inkloop-bench-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(fs::path(INKLOOP_SOURCE_DIR) / "resources", root, fs::copy_options::recursive);
    std::ifstream in(root / "Levels/1.xml");
    std::ostringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    std::string boxes;
    for (int i = 0; i < objects; ++i) {
        boxes += "  <Object name=\"Box_" + std::to_string(i) +
                 "\" asset=\"Obstacles_Box\">\n    <Placement>\n      <position><x>0.5</x><y>-2</y><z>0</z></position>\n"
                 "      <scale><x>1</x><y>1</y><z>1</z></scale>\n    </Placement>\n  </Object>\n";
    }
    level.insert(level.rfind("</scene>"), boxes);
    std::ofstream(root / "Levels/1.xml") << level;
    return root;
}

void CheckContentOfABigLevel(benchmark::State& state) {
    const fs::path root = ContentWithBigLevel(static_cast<int>(state.range(0)));
    platform::Resources resources(root);
    std::string error;
    if (!GameWorld::LoadLayers(resources, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameWorld::RegisterComponents();
    for (auto _ : state) {
        ContentChecker checker(resources);
        benchmark::DoNotOptimize(checker.Check());
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(CheckContentOfABigLevel)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
