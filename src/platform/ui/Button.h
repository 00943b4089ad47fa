#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class UIElement;

// Clicked by a press and a release over it (routed by the EventSystem).
// While held it is drawn a little smaller. A click runs the click handlers in
// the order they were added, then shows and hides the elements named in the
// content (a close button hides its panel, a store button shows the store).
// The content may also name handlers ("onClick"); the game's interface
// controller binds the names it knows to its own operations.
class Button final : public Component {
public:
    bool interactable = true;
    // The drawn scale while the pointer holds it.
    float pressedScale = 0.92f;
    std::vector<Ref<UIElement>> showOnClick;
    std::vector<Ref<UIElement>> hideOnClick;
    // Handler names from the content, in order; bound by whoever knows them.
    std::vector<std::string> clickHandlerNames;

    void AddClickHandler(std::function<void()> handler);
    void RemoveAllClickHandlers();
    [[nodiscard]] int ClickHandlerCount() const { return static_cast<int>(handlers.size()); }

    // Its own flag, every canvas group above it, and an active, enabled object.
    [[nodiscard]] bool IsInteractable() const;
    // Runs the handlers when interactable; false when it was not.
    bool Click();

    [[nodiscard]] bool IsPressed() const { return pressed; }
    [[nodiscard]] float PressScale() const { return pressed ? pressedScale : 1.0f; }
    void SetPressed(bool value) { pressed = value; }

    static void DeclareFields(FieldSet<Button>& fields);

protected:
    void OnDisable() override { pressed = false; }
    void OnDestroy() override;

private:
    std::vector<std::function<void()>> handlers;
    bool pressed = false;
};

}  // namespace inkloop::platform
