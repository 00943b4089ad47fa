/*
 * Turns a click into handler calls and into hiding and showing interface elements, and reads a
 * button's settings from content text. Content fills the element lists and handler names through
 * DeclareFields, while code adds the handlers themselves. Click checks IsInteractable first, then
 * works from copies, so that handlers may change or destroy the button.
 */
#include "platform/ui/Button.h"

#include <sstream>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIElement.h"

namespace inkloop::platform {

namespace {
// "show" and "hide" name elements by their paths from the template's root, space separated.
FieldSet<Button>::Setter ElementList(std::vector<Ref<UIElement>> Button::*list) {
    // The member pointer lets one setter serve both lists. Paths are collected in a local list
    // first, so a path that fails leaves the button's list as it was. Blank text gives an empty
    // list.
    return [list](Button& button, std::string_view text, const FieldContext& context, std::string& error) {
        std::vector<Ref<UIElement>> elements;
        std::istringstream paths{std::string(text)};
        for (std::string path; paths >> path;) {
            SceneObject* object = context.Resolve(path);
            Ref<UIElement> element = object != nullptr ? object->GetComponent<UIElement>() : Ref<UIElement>();
            if (!element) {
                error = "no interface element at '" + path + "'";
                return false;
            }
            elements.push_back(element);
        }
        button.*list = std::move(elements);
        return true;
    };
}
}  // namespace

void Button::AddClickHandler(std::function<void()> handler) { handlers.push_back(std::move(handler)); }

void Button::RemoveAllClickHandlers() { handlers.clear(); }

bool Button::IsInteractable() const {
    // All three must hold; the last one looks at groups on this object and on its ancestors.
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetObject());
}

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    // A handler may add handlers or destroy this button: run a copy.
    const std::vector<std::function<void()>> running = handlers;
    // Copied before the handlers run, because OnDestroy clears the originals.
    const std::vector<Ref<UIElement>> toShow = showOnClick;
    const std::vector<Ref<UIElement>> toHide = hideOnClick;
    for (const auto& handler : running) {
        handler();
    }
    // Hiding comes before showing, so an element named in both lists is shown last. A handler may
    // have destroyed an element, hence the test of each ref.
    for (const auto& element : toHide) {
        if (element) {
            element->Hide(true);
        }
    }
    for (const auto& element : toShow) {
        if (element) {
            element->Show(true);
        }
    }
    return true;
}

void Button::OnDestroy() {
    // Handlers and element refs may hold this button's scene alive: drop them.
    handlers.clear();
    showOnClick.clear();
    hideOnClick.clear();
    clickHandlerNames.clear();
}

void Button::DeclareFields(FieldSet<Button>& fields) {
    fields.Add("interactable", &Button::interactable).Add("pressedScale", &Button::pressedScale);
    fields.AddCustom("show", ElementList(&Button::showOnClick));
    fields.AddCustom("hide", ElementList(&Button::hideOnClick));
    // Stores names only and replaces earlier ones; no handler is added here, so ClickHandlerCount
    // does not change.
    fields.AddCustom("onClick", [](Button& button, std::string_view text, const FieldContext&, std::string&) {
        std::vector<std::string> names;
        std::istringstream words{std::string(text)};
        for (std::string name; words >> name;) {
            names.push_back(name);
        }
        button.clickHandlerNames = std::move(names);
        return true;
    });
}

}  // namespace inkloop::platform
