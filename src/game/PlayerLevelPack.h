#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/LevelProof.h"

namespace inkloop {

// The player levels of the data folder as the level select lists them: each
// with the first defect the content check finds in it (such a level cannot
// be started) and whether its solution is proven. Proofs of levels not yet
// checked run one at a time in the background while the list is shown.
class PlayerLevelPack final {
public:
    struct Entry {
        std::string name;
        std::filesystem::path file;
        std::string error;  // the content check's first defect; empty: playable
        LevelProof::Status proof;
        [[nodiscard]] bool IsPlayable() const { return error.empty(); }
    };

    explicit PlayerLevelPack(std::filesystem::path folder) : folder(std::move(folder)) {}

    // Lists the folder again and checks every level in it against the content.
    void Refresh();
    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries; }
    [[nodiscard]] const std::filesystem::path& Folder() const { return folder; }
    // Moves the proofs on (LevelProof::Current, when there is one): polls the
    // one running, starts the next level not yet checked; true when a mark changed.
    bool Update();

    // The game's pack, bound by the game world for the interface.
    static void Bind(PlayerLevelPack* pack) { shared = pack; }
    [[nodiscard]] static PlayerLevelPack* Shared() { return shared; }

private:
    void ReadProofs();

    std::filesystem::path folder;
    std::vector<Entry> entries;
    std::set<std::filesystem::path> tried;  // proofs started since the last Refresh
    static inline PlayerLevelPack* shared = nullptr;
};

}  // namespace inkloop
