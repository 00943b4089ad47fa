// The level select: a panel of every display level reached so far, a page of
// cells at a time, each with the picture of its level file and a mark when
// won. Choosing a level plays it through the level controller's own rebuild;
// the saved level stays the furthest reached, and a level won before pays no
// coins again (the win checks the stored won levels). Its second pack, the
// player's own levels, is in UIManagerPlayerLevels.cpp.
#include <algorithm>

#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "ui/LevelSelectCell.h"
#include "ui/LevelThumbnails.h"
#include "ui/UIManager.h"

namespace inkloop {

using Cell = LevelSelectCell;

int UIManager::LevelSelectCellCount() const {
    return levelSelectContent ? levelSelectContent->ChildCount() : 0;
}

int UIManager::LevelSelectItemCount() const {
    return levelSelectMine ? PlayerLevelCount() : GameGlobalStatic::FurthestLevel();
}

int UIManager::LevelSelectPageCount() const {
    const int perPage = std::max(1, LevelSelectCellCount());
    return (std::max(1, LevelSelectItemCount()) + perPage - 1) / perPage;
}

void UIManager::TapLevelSelect() {
    // It opens on the pack of the level being played.
    ShowLevelSelectPack(LevelSource::Current().IsPlayerLevel());
    if (levelSelectUIE) {
        levelSelectUIE->Show(true);
    }
}

void UIManager::ShowLevelSelectPack(bool mine) {
    levelSelectMine = mine;
    if (mine) {
        levelSelectCursor = RefreshPlayerLevels();
    } else {
        levelSelectCursor = std::clamp(GameGlobalStatic::currentLevel, 1, GameGlobalStatic::FurthestLevel());
    }
    levelSelectPage = (std::max(1, levelSelectCursor) - 1) / std::max(1, LevelSelectCellCount());
    RefreshLevelSelect();
}

void UIManager::TapLevelSelectPack() { ShowLevelSelectPack(!levelSelectMine); }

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
    levelSelectCursor = std::min(page * perPage + cell + 1, LevelSelectItemCount());
    RefreshLevelSelect();
}

void UIManager::TapLevelSelectItem(const platform::Ref<platform::Transform>& cell) {
    if (!cell || !levelSelectContent) {
        return;
    }
    for (int i = 0; i < levelSelectContent->ChildCount(); ++i) {
        if (&levelSelectContent->GetChild(i) == cell.Get()) {
            PlayChosenItem(levelSelectPage * LevelSelectCellCount() + i + 1);
            return;
        }
    }
}

void UIManager::PlayChosenItem(int item) {
    if (levelSelectMine) {
        PlayChosenPlayerLevel(item);
    } else {
        PlayChosenLevel(item);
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
    LevelSource::Use(LevelSource::Content());  // back from a player level, if one was played
    if (GameManager* manager = GameManager::Instance()) {
        manager->RestartGame(true);
    }
    EnableLevelTipBtn();
}

void UIManager::RefreshLevelSelect() {
    if (!levelSelectContent) {
        return;
    }
    RefreshLevelSelectTexts();
    if (levelSelectMine) {
        RefreshPlayerLevelCells();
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
        if (auto label = Cell::Part<platform::Text>(cell, Cell::LABEL)) {
            label->SetText(std::to_string(level));
        }
        Cell::SetActive(cell, Cell::MARK, GameGlobalStatic::IsLevelWon(level));
        Cell::SetActive(cell, Cell::ERROR, false);
        Cell::SetActive(cell, Cell::CURSOR, level == levelSelectCursor);
        if (auto thumb = Cell::Part<platform::Image>(cell, Cell::THUMB)) {
            const int realLevel = GameGlobalStatic::RealLevelOf(level, GameGlobalStatic::levelCount);
            // Until its picture is made the cell shows its plain card.
            thumb->SetSprite(thumbnails != nullptr ? thumbnails->PictureFor(realLevel) : std::string());
        }
    }
}

bool UIManager::IsLevelSelectOpen() const { return levelSelectUIE && levelSelectUIE->IsShown(); }

void UIManager::UpdateLevelSelect() {
    if (!IsLevelSelectOpen()) {
        return;
    }
    LevelThumbnails* thumbnails = LevelThumbnails::Shared();
    const bool newPicture = thumbnails != nullptr && thumbnails->Update();
    const bool newMark = levelSelectMine && UpdatePlayerLevelProofs();
    if (newPicture || newMark) {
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
        case platform::DesktopKey::Enter: PlayChosenItem(levelSelectCursor); return;
        case platform::DesktopKey::Tab: TapLevelSelectPack(); return;
        default: return;
    }
    if (LevelSelectItemCount() < 1) {
        return;
    }
    levelSelectCursor = std::clamp(cursor, 1, LevelSelectItemCount());
    levelSelectPage = (levelSelectCursor - 1) / std::max(1, LevelSelectCellCount());
    RefreshLevelSelect();
}

}  // namespace inkloop
