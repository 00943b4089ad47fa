/*
 * Opens, edits and saves a level with its configuration. An edit works on a copy of the whole
 * content and hands it to Commit, which drops the copy if nothing differs and otherwise keeps the
 * old content as an undo step. Undo and Redo are the same move of a whole snapshot between two
 * stacks, in opposite directions. A revision number travels with each snapshot, so undoing back to
 * the saved state makes the document count as unmodified again.
 */
#include "editor/LevelDocument.h"

#include "game/LevelFileWriter.h"
#include "game/LevelSource.h"
#include "game/PlayerLevelFiles.h"
#include "platform/content/DataAsset.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

// Exact comparison without a tolerance: the smallest change of a coordinate counts as an edit.
bool SameVec(const platform::Vec3& a, const platform::Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

fs::path LevelDocument::ConfigPath() const { return PlayerLevelFiles::ConfigFileOf(levelPath); }

fs::path LevelDocument::ReplayPath() const { return PlayerLevelFiles::ReplayFileOf(levelPath); }

std::optional<LevelDocument> LevelDocument::Open(const fs::path& levelFile, std::string& error) {
    LevelDocument document;
    document.levelPath = levelFile;
    std::error_code failure;
    if (fs::exists(levelFile, failure)) {
        auto text = PlayerLevelFiles::Read(levelFile, error);
        if (!text) {
            return std::nullopt;
        }
        auto placements = LevelFile::Parse(std::move(*text), levelFile.string(), error);
        if (!placements) {
            return std::nullopt;
        }
        document.content.placements = std::move(*placements);
    }
    // Read as the game reads it when the level is played: defaults when there is none.
    auto config = LevelSource::PlayerFile(levelFile).ReadConfig(error);
    if (!config) {
        return std::nullopt;
    }
    document.content.config = *config;
    return document;
}

bool LevelDocument::Save(std::string& error) {
    std::error_code failure;
    if (!levelPath.parent_path().empty()) {
        fs::create_directories(levelPath.parent_path(), failure);
    }
    // The level file goes first, and a failure there skips the configuration. The saved revision
    // moves only after both writes, so a half-finished save leaves the document modified.
    if (!PlayerLevelFiles::Write(levelPath, LevelFileWriter::Write(content.placements), error) ||
        !PlayerLevelFiles::Write(ConfigPath(), platform::DataAsset::Format(content.config, LevelConfig::TYPE_NAME), error)) {
        return false;
    }
    savedRevision = revision;
    return true;
}

void LevelDocument::Commit(LevelContent next) {
    if (SameContent(next, content)) {
        return;
    }
    // The move empties content, so nothing may read it until next takes its place below. The
    // comparison above has to come first for the same reason.
    undoSteps.push_back({std::move(content), revision});
    // Step 501 pushes out the oldest one, which can then no longer be undone.
    if (undoSteps.size() > MAX_UNDO_STEPS) {
        undoSteps.erase(undoSteps.begin());
    }
    redoSteps.clear();
    content = std::move(next);
    // Numbers are not reused after an undo. Save at revision 3, undo to 2, then edit: the new
    // state gets 4, not 3, so it is not mistaken for the saved one.
    revision = nextRevision++;
}

int LevelDocument::Add(LevelPlacement placement) {
    LevelContent next = content;
    placement.templatePath = LevelFile::TemplatePathOf(placement.asset);
    placement.line = 0;
    next.placements.push_back(std::move(placement));
    Commit(std::move(next));
    // One placement more is a difference in itself, so Commit has taken the edit and the new
    // placement is the last.
    return static_cast<int>(content.placements.size()) - 1;
}

void LevelDocument::Remove(int index) {
    if (!Valid(index)) {
        return;
    }
    LevelContent next = content;
    next.placements.erase(next.placements.begin() + index);
    Commit(std::move(next));
}

void LevelDocument::Change(int index, const LevelPlacement& placement) {
    if (!Valid(index)) {
        return;
    }
    LevelContent next = content;
    next.placements[index] = placement;
    // Derived again from the asset, so a caller who changes only the asset cannot leave an old
    // template path behind.
    next.placements[index].templatePath = LevelFile::TemplatePathOf(placement.asset);
    Commit(std::move(next));
}

void LevelDocument::Move(int index, const platform::Vec3& position) {
    if (Valid(index)) {
        LevelPlacement placement = content.placements[index];
        placement.position = position;
        Change(index, placement);
    }
}

void LevelDocument::Rotate(int index, const platform::Vec3& rotation) {
    if (Valid(index)) {
        LevelPlacement placement = content.placements[index];
        placement.rotation = rotation;
        Change(index, placement);
    }
}

void LevelDocument::Scale(int index, const platform::Vec3& scale) {
    if (Valid(index)) {
        LevelPlacement placement = content.placements[index];
        placement.scale = scale;
        Change(index, placement);
    }
}

void LevelDocument::SetConfig(const LevelConfig& config) {
    LevelContent next = content;
    next.config = config;
    Commit(std::move(next));
}

bool LevelDocument::Undo() { return StepBack(undoSteps, redoSteps); }

bool LevelDocument::Redo() { return StepBack(redoSteps, undoSteps); }

// Goes back to the newest step of `from`, keeping what stands now in `to`.
bool LevelDocument::StepBack(std::vector<Step>& from, std::vector<Step>& to) {
    if (from.empty()) {
        return false;
    }
    // The current state moves across with its revision before it is overwritten. One step in and
    // one out keeps the sum of both stacks, so the limit set in Commit holds without a check here.
    to.push_back({std::move(content), revision});
    content = std::move(from.back().content);
    revision = from.back().revision;
    from.pop_back();
    return true;
}

std::string LevelDocument::UniqueName(const std::string& prefix) const {
    // Fills gaps: with ball_1 and ball_3 in use, the prefix "ball" gives ball_2. The loop ends
    // because n placements can occupy at most n numbers.
    for (int number = 1;; ++number) {
        const std::string name = prefix + "_" + std::to_string(number);
        bool used = false;
        for (const LevelPlacement& placement : content.placements) {
            used = used || placement.name == name;
        }
        if (!used) {
            return name;
        }
    }
}

bool LevelDocument::SamePlacement(const LevelPlacement& a, const LevelPlacement& b) {
    return a.name == b.name && a.asset == b.asset && a.templatePath == b.templatePath &&
           SameVec(a.position, b.position) && SameVec(a.rotation, b.rotation) && SameVec(a.scale, b.scale);
}

bool LevelDocument::SameContent(const LevelContent& a, const LevelContent& b) {
    // Equal sizes make the shared index below valid for both lists. Order counts: two differing
    // placements swapped are a change.
    if (a.placements.size() != b.placements.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.placements.size(); ++i) {
        if (!SamePlacement(a.placements[i], b.placements[i])) {
            return false;
        }
    }
    // Every declared field of the configuration, as it would be written.
    platform::FieldSet<LevelConfig> fields;
    LevelConfig::DeclareFields(fields);
    return fields.Format(a.config) == fields.Format(b.config);
}

}  // namespace inkloop
