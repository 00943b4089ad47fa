#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/ChildProcess.h"

namespace inkloop {

// Whether a player level carries a proven solution: its NAME.replay wins it
// in a headless run AND the content check passes on it. Both are asked of the
// game binary itself, as child processes on copies of the level's files (so
// an edit meanwhile cannot slip into a proof). The answer is kept in the data
// directory, never beside the level (a proof that came with a shared file is
// not trusted), under a key made of the level's, configuration's and
// solution's contents: an edited or received level is checked again.
// One proof runs at a time; Poll advances it without blocking.
class LevelProof final {
public:
    enum class State { NotChecked, Checking, Proven, NotProven };
    struct Status {
        State state = State::NotChecked;
        std::string error;  // why it is not proven: the first defect, or how the solution ended
    };

    // program: the game binary; resources: the content folder it checks and
    // plays against; dataDir: where the answers are kept (in dataDir/proofs).
    LevelProof(std::filesystem::path program, std::filesystem::path resources, std::filesystem::path dataDir);
    // A proof cut short keeps no answer and leaves no copies behind.
    ~LevelProof();
    LevelProof(const LevelProof&) = delete;
    LevelProof& operator=(const LevelProof&) = delete;

    // SHA-256 (hex) over the level's three files as they are now; nothing when the level file cannot be read.
    [[nodiscard]] static std::optional<std::string> KeyOf(const std::filesystem::path& levelFile);

    // The kept answer for the level as it is now; Checking while its proof runs.
    [[nodiscard]] Status StatusOf(const std::filesystem::path& levelFile) const;
    // Starts proving the level as it is now; false when a proof runs already
    // or none can start (then StatusOf says why, if it can).
    bool Prove(const std::filesystem::path& levelFile);
    // Advances the running proof; true when it ended in this call.
    bool Poll();
    [[nodiscard]] bool IsBusy() const { return stage != Stage::Idle; }
    // Proves the level and waits for the answer (tools and tests).
    Status ProveNow(const std::filesystem::path& levelFile);

    // The proof the game uses (bound by the game world; null when none).
    [[nodiscard]] static LevelProof* Current() { return current; }
    static void Bind(LevelProof* proof) { current = proof; }

private:
    enum class Stage { Idle, Checking, Playing };

    [[nodiscard]] std::filesystem::path RecordOf(const std::string& key) const;
    void Keep(const std::string& key, const Status& status) const;
    bool StartCheck();
    bool StartPlay();
    // Takes the running child's exit; true when the proof ended with it.
    bool Advance(int exit);
    void Finish(const Status& status);
    [[nodiscard]] std::string ResultOfRun() const;
    [[nodiscard]] std::string FirstLineOfOutput() const;
    // A message about the copies, told of the player's own files.
    [[nodiscard]] std::string AboutOriginal(std::string message) const;

    std::filesystem::path program;
    std::filesystem::path resources;
    std::filesystem::path folder;  // dataDir/proofs
    platform::ChildProcess child;
    Stage stage = Stage::Idle;
    std::string runningKey;
    std::filesystem::path original;  // the level file being proven
    std::filesystem::path copy;      // its copy the children read
    static inline LevelProof* current = nullptr;
};

}  // namespace inkloop
