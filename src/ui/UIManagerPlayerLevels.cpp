// The level select's second pack, "My levels": the player levels of the data
// folder, each with its picture, a mark when its solution is proven, and, for
// a file the content check refuses, its first defect in place of the picture
// (such a level cannot be started). Choosing one plays it through the level
// controller's rebuild; a player level saves nothing, and after its win the
// game goes back to the saved level.
#include <algorithm>
#include <sstream>
#include <vector>

#include "game/GameManager.h"
#include "game/LevelSource.h"
#include "game/PlayerLevelPack.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "ui/LevelSelectCell.h"
#include "ui/LevelThumbnails.h"
#include "ui/UIManager.h"

namespace inkloop {

using Cell = LevelSelectCell;

namespace {

// Characters on one line of a cell's error and of the panel's note.
constexpr std::size_t CELL_LINE = 18;
constexpr std::size_t NOTE_LINE = 46;
constexpr std::size_t CELL_LINES = 9;

// Breaks a text into lines of at most `width` characters, at spaces where it
// can; past maxLines the rest is left out and "..." says so.
std::string Wrapped(const std::string& text, std::size_t width, std::size_t maxLines) {
    std::vector<std::string> lines(1);
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // A word longer than a line (a path) is cut where it must be.
        while (word.size() > width) {
            if (!lines.back().empty()) {
                lines.emplace_back();
            }
            lines.back() = word.substr(0, width);
            word.erase(0, width);
            lines.emplace_back();
        }
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
    }
    std::string result;
    for (std::size_t i = 0; i < lines.size() && i < maxLines; ++i) {
        result += (i == 0 ? "" : "\n") + lines[i];
    }
    return lines.size() > maxLines ? result + "..." : result;
}

// A defect "DIR/NAME.xml:24: reason" as the player reads it: "NAME.xml:24: reason".
std::string WithoutFolder(std::string error, const std::filesystem::path& folder) {
    const std::string prefix = folder.string() + "/";
    for (auto at = error.find(prefix); at != std::string::npos; at = error.find(prefix, at)) {
        error.erase(at, prefix.size());
    }
    return error;
}

}  // namespace

int UIManager::PlayerLevelCount() const {
    const PlayerLevelPack* pack = PlayerLevelPack::Shared();
    return pack != nullptr ? static_cast<int>(pack->Entries().size()) : 0;
}

int UIManager::RefreshPlayerLevels() {
    PlayerLevelPack* pack = PlayerLevelPack::Shared();
    if (pack == nullptr) {
        return 0;
    }
    pack->Refresh();
    const auto& entries = pack->Entries();
    const LevelSource& source = LevelSource::Current();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (source.IsPlayerLevel() && entries[i].file == source.File()) {
            return static_cast<int>(i) + 1;  // the cursor on the level being played
        }
    }
    return entries.empty() ? 0 : 1;
}

bool UIManager::UpdatePlayerLevelProofs() {
    PlayerLevelPack* pack = PlayerLevelPack::Shared();
    return pack != nullptr && pack->Update();
}

void UIManager::RefreshPlayerLevelCells() {
    const PlayerLevelPack* pack = PlayerLevelPack::Shared();
    const int count = PlayerLevelCount();
    const int perPage = LevelSelectCellCount();
    LevelThumbnails* thumbnails = LevelThumbnails::Shared();
    for (int i = 0; i < perPage; ++i) {
        platform::SceneObject& cell = levelSelectContent->GetChild(i).GetObject();
        const int item = levelSelectPage * perPage + i + 1;
        cell.SetActive(item <= count);
        if (item > count) {
            continue;
        }
        const PlayerLevelPack::Entry& entry = pack->Entries()[static_cast<std::size_t>(item - 1)];
        if (auto label = Cell::Part<platform::Text>(cell, Cell::LABEL)) {
            label->SetText(entry.name);
        }
        Cell::SetActive(cell, Cell::MARK, entry.proof.state == LevelProof::State::Proven);
        Cell::SetActive(cell, Cell::CURSOR, item == levelSelectCursor);
        Cell::SetActive(cell, Cell::ERROR, !entry.IsPlayable());
        if (auto error = Cell::Part<platform::Text>(cell, Cell::ERROR); error && !entry.IsPlayable()) {
            error->SetText("Cannot be played:\n" + Wrapped(WithoutFolder(entry.error, pack->Folder()), CELL_LINE,
                                                           CELL_LINES));
        }
        if (auto thumb = Cell::Part<platform::Image>(cell, Cell::THUMB)) {
            const bool picture = thumbnails != nullptr && entry.IsPlayable();
            thumb->SetSprite(picture ? thumbnails->PictureForFile(entry.file) : std::string());
        }
    }
}

void UIManager::PlayChosenPlayerLevel(int item) {
    const PlayerLevelPack* pack = PlayerLevelPack::Shared();
    if (pack == nullptr || item < 1 || item > PlayerLevelCount()) {
        return;
    }
    const PlayerLevelPack::Entry& entry = pack->Entries()[static_cast<std::size_t>(item - 1)];
    if (!entry.IsPlayable()) {
        levelSelectCursor = item;  // its error stays in view
        RefreshLevelSelect();
        return;
    }
    if (levelSelectUIE) {
        levelSelectUIE->Hide(true);
    }
    // Nothing is saved: the game's own level and progress stay as they are.
    LevelSource::Use(LevelSource::PlayerFile(entry.file, LevelSource::AfterWin::BackToGame));
    if (GameManager* manager = GameManager::Instance()) {
        manager->RestartGame(true);
    }
    EnableLevelTipBtn();
}

std::string UIManager::PlayerLevelsNote() const {
    const PlayerLevelPack* pack = PlayerLevelPack::Shared();
    if (pack == nullptr || pack->Entries().empty()) {
        const std::string folder = pack != nullptr ? pack->Folder().string() : std::string("the data folder");
        return Wrapped("No levels yet: put NAME.xml (and NAME.config.xml, NAME.replay) in " + folder, NOTE_LINE, 2);
    }
    const int cursor = std::clamp(levelSelectCursor, 1, PlayerLevelCount());
    const PlayerLevelPack::Entry& entry = pack->Entries()[static_cast<std::size_t>(cursor - 1)];
    if (!entry.IsPlayable()) {
        return Wrapped(WithoutFolder(entry.error, pack->Folder()), NOTE_LINE, 2);
    }
    // What the keys' cursor is on; the mark says the same for every level.
    switch (entry.proof.state) {
        case LevelProof::State::Proven: return entry.name + ": proven, its solution wins it.";
        case LevelProof::State::Checking: return entry.name + ": its solution is being proven...";
        case LevelProof::State::NotProven:
            return Wrapped(entry.name + ": not proven: " + WithoutFolder(entry.proof.error, pack->Folder()), NOTE_LINE,
                           2);
        case LevelProof::State::NotChecked: break;
    }
    return entry.name + ": not proven yet.";
}

void UIManager::RefreshLevelSelectTexts() {
    if (levelSelectTitleText) {
        levelSelectTitleText->SetText(levelSelectMine ? "My levels" : "Levels");
    }
    if (levelSelectPackText) {
        levelSelectPackText->SetText(levelSelectMine ? "Game" : "Mine");
    }
    if (levelSelectNoteText) {
        levelSelectNoteText->SetText(levelSelectMine ? PlayerLevelsNote() : "A level won before pays no coins again.");
    }
    if (levelSelectPageText) {
        levelSelectPageText->SetText(std::to_string(levelSelectPage + 1) + " / " +
                                     std::to_string(LevelSelectPageCount()));
    }
}

}  // namespace inkloop
