// How taps reach the interface controller: the scene's buttons name its
// handlers, and the window's keys press the buttons they stand for, so a key
// does exactly what its button does and nothing where the button could not
// be pressed (under a panel, or hidden).
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRect.h"
#include "ui/UIManager.h"

namespace inkloop {

using platform::Button;
using platform::Ref;

const std::map<std::string, void (UIManager::*)()>& UIManager::TapHandlers() {
    static const std::map<std::string, void (UIManager::*)()> handlers = {
        {"TapButton", &UIManager::TapButton},
        {"TapSetting", &UIManager::TapSetting},
        {"TapMusic", &UIManager::TapMusic},
        {"TapSound", &UIManager::TapSound},
        {"TapVibration", &UIManager::TapVibration},
        {"TapRestart", &UIManager::TapRestart},
        {"TapNoThanks", &UIManager::TapNoThanks},
        {"TapLevelTipBtn", &UIManager::TapLevelTipBtn},
        {"TapWinBonusAdBtn", &UIManager::TapWinBonusAdBtn},
        {"TapStore", &UIManager::TapStore},
        {"TapStoreBack", &UIManager::TapStoreBack},
        {"InitStore", &UIManager::InitStore},
        {"TapStoreLimitRewardAdBtn", &UIManager::TapStoreLimitRewardAdBtn},
        {"TapPopLimitRewardAdBtn", &UIManager::TapPopLimitRewardAdBtn},
        {"DoWhenOffline", &UIManager::DoWhenOffline},
        {"TapTestInfo", &UIManager::TapTestInfo},
        {"TestNextLevel", &UIManager::TestNextLevel},
        {"TestPrevLevel", &UIManager::TestPrevLevel},
        {"TestClearCache", &UIManager::TestClearCache},
        {"TestEditLevel", &UIManager::TestEditLevel},
        {"TapLevelSelect", &UIManager::TapLevelSelect},
        {"TapLevelSelectPrev", &UIManager::TapLevelSelectPrev},
        {"TapLevelSelectNext", &UIManager::TapLevelSelectNext},
        {"TapLevelSelectPack", &UIManager::TapLevelSelectPack},
    };
    return handlers;
}

const std::map<std::string, UIManager::ItemHandler>& UIManager::ItemTapHandlers() {
    static const std::map<std::string, ItemHandler> handlers = {
        {"TapPencilItem", &UIManager::TapPencilItem},
        {"TapBirdItem", &UIManager::TapBirdItem},
        {"TapLevelSelectItem", &UIManager::TapLevelSelectItem},
    };
    return handlers;
}

void UIManager::BindSceneButtons() {
    const auto& handlers = TapHandlers();
    const auto& itemHandlers = ItemTapHandlers();
    for (const Ref<Button>& button : GetScene().FindObjectsOfType<Button>(true)) {
        for (const std::string& name : button->clickHandlerNames) {
            auto self = SelfRef<UIManager>();
            if (auto found = handlers.find(name); found != handlers.end()) {
                button->AddClickHandler([self, handler = found->second] {
                    if (self) {
                        (self.Get()->*handler)();
                    }
                });
            } else if (auto item = itemHandlers.find(name); item != itemHandlers.end()) {
                // The item is the button's own object.
                Ref<platform::Transform> at = button->GetObject().GetTransform().SelfRef<platform::Transform>();
                button->AddClickHandler([self, handler = item->second, at] {
                    if (self) {
                        (self.Get()->*handler)(at);
                    }
                });
            } else {
                platform::Log::Error("button '" + button->GetObject().Name() + "' names '" + name +
                                     "', which the interface does not have");
            }
        }
    }
}

bool UIManager::CanBePressed(const Ref<Button>& button) const {
    if (!button || !button->IsInteractable()) {
        return false;
    }
    auto rect = button->GetObject().GetComponent<platform::UiRect>();
    const platform::EventSystem* events = platform::EventSystem::Current();
    if (!rect || events == nullptr) {
        return false;
    }
    // What a finger at the button's centre would press.
    Ref<platform::SceneObject> hit = events->Raycast(rect->ScreenRect().Center());
    return hit && hit->GetComponentInParent<Button>() == button;
}

void UIManager::CloseTopmostPanelOrOpenSettings() {
    // Only the close button of the panel on top can be pressed.
    for (const Ref<Button>& close : panelCloseBtns) {
        if (CanBePressed(close)) {
            close->Click();
            return;
        }
    }
    if (CanBePressed(settingsBtn)) {
        settingsBtn->Click();
    }
}

void UIManager::OnDesktopKey(platform::DesktopKey key) {
    switch (key) {
        case platform::DesktopKey::Back: CloseTopmostPanelOrOpenSettings(); break;
        case platform::DesktopKey::Restart:
            if (CanBePressed(restartBtn)) {
                restartBtn->Click();
            }
            break;
        // The switch sits in the settings panel; the key works with the panel closed too.
        case platform::DesktopKey::Music: TapMusic(); break;
        case platform::DesktopKey::FullScreen: break;  // the window switches itself
        case platform::DesktopKey::Left:
        case platform::DesktopKey::Right:
        case platform::DesktopKey::Up:
        case platform::DesktopKey::Down:
        case platform::DesktopKey::Enter:
        case platform::DesktopKey::Tab:
            // Only the open level select, when nothing lies over it, takes them.
            if (IsLevelSelectOpen() && CanBePressed(levelSelectCloseBtn)) {
                LevelSelectKey(key);
            }
            break;
        default: break;  // the editing keys are the editor's
    }
}

}  // namespace inkloop
