#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"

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

// The four writes of a win (coins, the level's tip key, display and real level),
// each its own transaction as before batches, and as one batch.
void WinWrites(Prefs& prefs, int level) {
    prefs.SetInt("myCoin", level * 50);
    prefs.DeleteKey("showTipPrefix" + std::to_string(level));
    prefs.SetInt("currDisplayLevelKey", level + 1);
    prefs.SetInt("currRealLevelKey", level % 40 + 1);
}

void BM_WinSavedWriteByWrite(benchmark::State& state) {
    BenchStore store;
    int level = 0;
    for (auto _ : state) {
        WinWrites(*store.prefs, ++level);
    }
}
BENCHMARK(BM_WinSavedWriteByWrite)->Unit(benchmark::kMicrosecond);

void BM_WinSavedInOneBatch(benchmark::State& state) {
    BenchStore store;
    int level = 0;
    for (auto _ : state) {
        inkloop::platform::PrefsBatch save(*store.prefs);
        WinWrites(*store.prefs, ++level);
        if (!save.Commit()) {
            state.SkipWithError("the batch failed");
            break;
        }
    }
}
BENCHMARK(BM_WinSavedInOneBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
