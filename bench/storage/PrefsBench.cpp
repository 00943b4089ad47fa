#include "platform/storage/Prefs.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

using inkloop::platform::Prefs;
namespace fs = std::filesystem;

namespace {

// A store in a fresh directory of the temporary folder, which must be on a real disk
// for the figure to include the sync of each write.
class BenchStore final {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "inkloop-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir = pattern;
        }
        prefs.emplace(dir);
    }
    ~BenchStore() {
        prefs.reset();
        if (!dir.empty()) {
            fs::remove_all(dir);
        }
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    fs::path dir;
    std::optional<Prefs> prefs;
};

// One save as the game makes it: its own transaction, synced to disk before it returns.
void BM_SetInt(benchmark::State& state) {
    BenchStore store;
    if (store.prefs->InMemory()) {
        state.SkipWithError("no file store in the temporary folder");
        return;
    }
    int coins = 0;
    for (auto _ : state) {
        if (!store.prefs->SetInt("myCoin", ++coins)) {
            state.SkipWithError("SetInt failed");
            break;
        }
    }
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    BenchStore store;
    store.prefs->SetInt("myCoin", 150);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.prefs->GetInt("myCoin", 0));
    }
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
