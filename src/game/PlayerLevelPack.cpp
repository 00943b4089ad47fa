/*
 * Refresh rebuilds the list from the folder; Update, called again and again, drives the shared
 * LevelProof and starts at most one proof per call. Entries hold copies of the proof answers, read
 * again only when a proof ended or started.
 */
#include "game/PlayerLevelPack.h"

#include "game/ContentChecker.h"
#include "game/GameContext.h"
#include "game/PlayerLevelFiles.h"

namespace inkloop {

void PlayerLevelPack::Refresh() {
    entries.clear();
    tried.clear();
    ContentChecker checker(GameContext::Resources());
    for (const std::string& name : PlayerLevelFiles::List(folder)) {
        Entry entry{name, PlayerLevelFiles::LevelFileOf(folder, name), {}, {}};
        const std::vector<std::string> defects = checker.CheckLevelFile(entry.file);
        if (!defects.empty()) {
            entry.error = defects.front();
        }
        entries.push_back(std::move(entry));
    }
    ReadProofs();
}

void PlayerLevelPack::ReadProofs() {
    const LevelProof* proof = LevelProof::Current();
    for (Entry& entry : entries) {
        entry.proof = proof != nullptr ? proof->StatusOf(entry.file) : LevelProof::Status{};
    }
}

bool PlayerLevelPack::Update() {
    LevelProof* proof = LevelProof::Current();
    if (proof == nullptr) {
        return false;
    }
    bool changed = proof->Poll();
    if (!proof->IsBusy()) {
        // A level the check refuses is not proven either; no need to run it.
        for (Entry& entry : entries) {
            // The insert comes last, so only a playable, unchecked level is marked as tried. The
            // mark stays even if Prove fails, which keeps a level that cannot be started from
            // being tried at every Update until the next Refresh.
            if (!entry.IsPlayable() || entry.proof.state != LevelProof::State::NotChecked ||
                !tried.insert(entry.file).second) {
                continue;
            }
            if (proof->Prove(entry.file)) {
                changed = true;
                break;
            }
        }
    }
    if (changed) {
        ReadProofs();
    }
    return changed;
}

}  // namespace inkloop
