// The level select: a panel of every display level reached so far, a page of
// cells at a time, each with the picture of its level file and a mark when
// won. Choosing a level plays it through the level controller's own rebuild;
// the saved level stays the furthest reached, and a level won before pays no
// coins again (the win checks the stored won levels).
#include <algorithm>

#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "ui/LevelThumbnails.h"
#include "ui/UIManager.h"

namespace inkloop {

namespace {

// The parts of a cell of the panel, by name.
constexpr std::string_view CELL_THUMB = "Thumb";
constexpr std::string_view CELL_LABEL = "Label";
constexpr std::string_view CELL_WON = "Won";
constexpr std::string_view CELL_CURSOR = "Cursor";

template <class T>
platform::Ref<T> PartOf(platform::SceneObject& cell, std::string_view name) {
    platform::SceneObject* part = cell.Child(name);
    return part != nullptr ? part->GetComponent<T>() : platform::Ref<T>();
}

void SetPartActive(platform::SceneObject& cell, std::string_view name, bool active) {
    if (platform::SceneObject* part = cell.Child(name)) {
        part->SetActive(active);
    }
}

}  // namespace

int UIManager::LevelSelectCellCount() const {
    return levelSelectContent ? levelSelectContent->ChildCount() : 0;
}

int UIManager::LevelSelectPageCount() const {
    const int perPage = std::max(1, LevelSelectCellCount());
    return (std::max(1, GameGlobalStatic::FurthestLevel()) + perPage - 1) / perPage;
}

void UIManager::TapLevelSelect() {
    levelSelectCursor = std::clamp(GameGlobalStatic::currentLevel, 1, GameGlobalStatic::FurthestLevel());
    levelSelectPage = (levelSelectCursor - 1) / std::max(1, LevelSelectCellCount());
    RefreshLevelSelect();
    if (levelSelectUIE) {
        levelSelectUIE->Show(true);
    }
}

void UIManager::TapLevelSelectPrev() { TurnLevelSelectPage(-1); }

void UIManager::TapLevelSelectNext() { TurnLevelSelectPage(1); }

void UIManager::TurnLevelSelectPage(int by) {
    const int page = std::clamp(levelSelectPage + by, 0, LevelSelectPageCount() - 1);
    if (page == levelSelectPage) {
        return;
    }
    levelSelectPage = page;
    // The cursor comes along to the same cell of the new page, or its last level.
    const int perPage = std::max(1, LevelSelectCellCount());
    const int cell = (levelSelectCursor - 1) % perPage;
    levelSelectCursor = std::min(page * perPage + cell + 1, GameGlobalStatic::FurthestLevel());
    RefreshLevelSelect();
}

void UIManager::TapLevelSelectItem(const platform::Ref<platform::Transform>& cell) {
    if (!cell || !levelSelectContent) {
        return;
    }
    for (int i = 0; i < levelSelectContent->ChildCount(); ++i) {
        if (&levelSelectContent->GetChild(i) == cell.Get()) {
            PlayChosenLevel(levelSelectPage * LevelSelectCellCount() + i + 1);
            return;
        }
    }
}

void UIManager::PlayChosenLevel(int displayLevel) {
    if (displayLevel < 1 || displayLevel > GameGlobalStatic::FurthestLevel()) {
        return;
    }
    if (levelSelectUIE) {
        levelSelectUIE->Hide(true);
    }
    platform::Prefs& prefs = GameContext::Prefs();
    {
        // Leaving a level for the chosen one is one save. The saved display
        // level is not touched: it stays the furthest reached.
        platform::PrefsBatch save(prefs);
        if (displayLevel != GameGlobalStatic::currentLevel) {
            prefs.DeleteKey(std::string(Constants::CACHE_TIP_PREFIX) + std::to_string(GameGlobalStatic::RealLevel()));
        }
        GameGlobalStatic::currentLevel = displayLevel;
        prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY,
                     GameGlobalStatic::RealLevelOf(displayLevel, GameGlobalStatic::levelCount));
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->RestartGame(true);
    }
    EnableLevelTipBtn();
}

void UIManager::RefreshLevelSelect() {
    if (!levelSelectContent) {
        return;
    }
    const int perPage = LevelSelectCellCount();
    const int furthest = GameGlobalStatic::FurthestLevel();
    LevelThumbnails* thumbnails = LevelThumbnails::Shared();
    for (int i = 0; i < perPage; ++i) {
        platform::SceneObject& cell = levelSelectContent->GetChild(i).GetObject();
        const int level = levelSelectPage * perPage + i + 1;
        cell.SetActive(level <= furthest);
        if (level > furthest) {
            continue;
        }
        if (auto label = PartOf<platform::Text>(cell, CELL_LABEL)) {
            label->SetText(std::to_string(level));
        }
        SetPartActive(cell, CELL_WON, GameGlobalStatic::IsLevelWon(level));
        SetPartActive(cell, CELL_CURSOR, level == levelSelectCursor);
        if (auto thumb = PartOf<platform::Image>(cell, CELL_THUMB)) {
            const int realLevel = GameGlobalStatic::RealLevelOf(level, GameGlobalStatic::levelCount);
            // Until its picture is made the cell shows its plain card.
            thumb->SetSprite(thumbnails != nullptr ? thumbnails->PictureFor(realLevel) : std::string());
        }
    }
    if (levelSelectPageText) {
        levelSelectPageText->SetText(std::to_string(levelSelectPage + 1) + " / " +
                                     std::to_string(LevelSelectPageCount()));
    }
}

bool UIManager::IsLevelSelectOpen() const { return levelSelectUIE && levelSelectUIE->IsShown(); }

void UIManager::UpdateLevelSelect() {
    LevelThumbnails* thumbnails = LevelThumbnails::Shared();
    if (thumbnails != nullptr && IsLevelSelectOpen() && thumbnails->Update()) {
        RefreshLevelSelect();
    }
}

// Arrows move the cursor (a row is levelSelectColumns cells), across pages;
// Enter plays the level under it.
void UIManager::LevelSelectKey(platform::DesktopKey key) {
    const int columns = std::max(1, levelSelectColumns);
    int cursor = levelSelectCursor;
    switch (key) {
        case platform::DesktopKey::Left: cursor -= 1; break;
        case platform::DesktopKey::Right: cursor += 1; break;
        case platform::DesktopKey::Up: cursor -= columns; break;
        case platform::DesktopKey::Down: cursor += columns; break;
        case platform::DesktopKey::Enter: PlayChosenLevel(levelSelectCursor); return;
        default: return;
    }
    levelSelectCursor = std::clamp(cursor, 1, GameGlobalStatic::FurthestLevel());
    levelSelectPage = (levelSelectCursor - 1) / std::max(1, LevelSelectCellCount());
    RefreshLevelSelect();
}

}  // namespace inkloop
