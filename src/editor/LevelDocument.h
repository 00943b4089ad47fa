#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/LevelConfig.h"
#include "game/LevelFile.h"

namespace inkloop {

// What the editor edits: the placements of a level file and its configuration.
struct LevelContent {
    std::vector<LevelPlacement> placements;
    LevelConfig config;
};

// A level being edited: NAME.xml (the level file the game reads) with
// NAME.config.xml beside it, and every edit undoable. A level file that does
// not exist yet opens as a new empty level; saving makes both files.
class LevelDocument final {
public:
    static constexpr std::size_t MAX_UNDO_STEPS = 500;

    // Nothing, with "file:line: reason", when a file exists but is no level or configuration.
    [[nodiscard]] static std::optional<LevelDocument> Open(const std::filesystem::path& levelFile, std::string& error);
    // Writes the level file and its configuration, each whole or not at all.
    [[nodiscard]] bool Save(std::string& error);

    [[nodiscard]] const std::filesystem::path& LevelPath() const { return levelPath; }
    // NAME.config.xml and NAME.replay beside NAME.xml.
    [[nodiscard]] std::filesystem::path ConfigPath() const;
    [[nodiscard]] std::filesystem::path ReplayPath() const;

    [[nodiscard]] const LevelContent& Content() const { return content; }
    [[nodiscard]] const std::vector<LevelPlacement>& Placements() const { return content.placements; }
    [[nodiscard]] const LevelConfig& Config() const { return content.config; }

    // The edits, each one step of undo; an edit that changes nothing is no step.
    int Add(LevelPlacement placement);  // the new placement's index
    void Remove(int index);
    void Change(int index, const LevelPlacement& placement);
    void Move(int index, const platform::Vec3& position);
    void Rotate(int index, const platform::Vec3& rotation);
    void Scale(int index, const platform::Vec3& scale);
    void SetConfig(const LevelConfig& config);

    bool Undo();
    bool Redo();
    [[nodiscard]] bool CanUndo() const { return !undoSteps.empty(); }
    [[nodiscard]] bool CanRedo() const { return !redoSteps.empty(); }
    // Whether the content differs from what was last opened or saved.
    [[nodiscard]] bool IsModified() const { return revision != savedRevision; }

    // prefix + "_" + the first number no placement of the document uses with it.
    [[nodiscard]] std::string UniqueName(const std::string& prefix) const;

    // The same level as the game reads it: names, templates and values (not where they stood in a file).
    [[nodiscard]] static bool SamePlacement(const LevelPlacement& a, const LevelPlacement& b);
    [[nodiscard]] static bool SameContent(const LevelContent& a, const LevelContent& b);

private:
    struct Step {
        LevelContent content;
        int revision = 0;
    };
    void Commit(LevelContent next);
    bool StepBack(std::vector<Step>& from, std::vector<Step>& to);
    [[nodiscard]] bool Valid(int index) const { return index >= 0 && index < static_cast<int>(content.placements.size()); }

    std::filesystem::path levelPath;
    LevelContent content;
    std::vector<Step> undoSteps;
    std::vector<Step> redoSteps;
    int revision = 0;
    int nextRevision = 1;
    int savedRevision = 0;
};

}  // namespace inkloop
