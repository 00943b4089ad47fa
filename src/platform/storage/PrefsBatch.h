#pragma once

#include "platform/storage/Prefs.h"

namespace inkloop::platform {

// The writes of one player action (a win: coins, display level, real level; a
// purchase: coins, owned list, choice; a daily reward: coins, the day's count),
// saved in one transaction so that a killed process keeps all of them or none.
//
//     PrefsBatch save(prefs);
//     prefs.SetInt("myCoin", coins);
//     prefs.SetInt("currDisplayLevelKey", level);
//     save.Commit();
//
// While a batch is open, Set and Delete on its store take effect for reads at
// once and return true; nothing reaches the file until the batch ends, with
// Commit or with its scope. A batch opened while another is open joins it, so an
// operation that saves in a batch of its own can be part of a larger action: the
// outermost batch writes them all.
class PrefsBatch final {
public:
    explicit PrefsBatch(Prefs& prefs) : prefs(&prefs) { prefs.BeginBatch(); }
    ~PrefsBatch() { Commit(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

    // Ends the batch. True when the writes reached the file (or an outer batch
    // carries them on); false, with one log line, when they did not: they are then
    // kept for this run and written with the next save, as any failed write is.
    bool Commit() {
        if (prefs == nullptr) {
            return committed;
        }
        committed = prefs->EndBatch();
        prefs = nullptr;
        return committed;
    }

private:
    Prefs* prefs;
    bool committed = false;
};

}  // namespace inkloop::platform
