// The test panel, for trying levels on a device: its switch shows the panel
// and the frame-rate read-out; its buttons step the display level forward or
// back or wipe every saved key, each followed by a rebuild of the level, or
// open the level in the editor.
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsBatch.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"
#include "ui/EditorRequests.h"
#include "ui/FPSDisplay.h"
#include "ui/UIManager.h"

namespace inkloop {

UIManager::Switch UIManager::TestSwitch() {
    // Not stored: the test switch starts off at every launch.
    return {testCheckRT, &testOn, {}, {}, {}, testOnPosition};
}

void UIManager::TapTestInfo() {
    const bool wasOn = testOn;
    ToggleSwitch(TestSwitch(), &UIManager::OnTestColorUpdate, &UIManager::OnTestUpdate);
    if (testUIE) {
        if (wasOn) {
            testUIE->Hide(true);
        } else {
            testUIE->Show(true);
        }
    }
    if (auto camera = platform::Camera::Main(GetScene())) {
        if (auto fps = camera->GetObject().GetComponent<FPSDisplay>()) {
            fps->SetEnabled(testOn);
        }
    }
}

void UIManager::OnTestColorUpdate(platform::Color color) { SetTrackColor(testCheckRT, color); }
void UIManager::OnTestUpdate(platform::Vec2 position) { SetKnobPosition(testCheckRT, position); }

void UIManager::StepTestLevel(int by) {
    platform::Prefs& prefs = GameContext::Prefs();
    {
        // Leaving a level and arriving at the next is one save.
        platform::PrefsBatch save(prefs);
        prefs.DeleteKey(std::string(Constants::CACHE_TIP_PREFIX) + std::to_string(GameGlobalStatic::RealLevel()));
        GameGlobalStatic::currentLevel = GameGlobalStatic::SaturatedAdd(GameGlobalStatic::currentLevel, by);
        prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, GameGlobalStatic::currentLevel);
        prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY,
                     GameGlobalStatic::RealLevelOf(GameGlobalStatic::currentLevel, GameGlobalStatic::levelCount));
    }
    LevelSource::Use(LevelSource::Content());  // a step from a player level lands in the game's levels
    if (GameManager* manager = GameManager::Instance()) {
        manager->RestartGame(true);
    }
    EnableLevelTipBtn();
}

void UIManager::TestNextLevel() { StepTestLevel(1); }

void UIManager::TestPrevLevel() { StepTestLevel(-1); }

void UIManager::TestClearCache() {
    {
        platform::PrefsBatch save(GameContext::Prefs());
        GameContext::Prefs().DeleteAll();
        GameGlobalStatic::currentLevel = 1;
        GameGlobalStatic::AddCoin(-GameGlobalStatic::coin);
    }
    LevelSource::Use(LevelSource::Content());
    if (myCoinText) {
        myCoinText->SetText("0");
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->RestartGame(true);
    }
    EnableLevelTipBtn();
}

void UIManager::TestEditLevel() { EditorRequests::EditCurrentLevel(); }

}  // namespace inkloop
