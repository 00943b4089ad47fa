/*
 * Turns pointer presses, drags and releases into slider values and button clicks. PointerDown
 * finds the topmost target and remembers one slider or button, PointerDrag updates it, and
 * PointerUp clicks the button if the pointer is still over it and never became a drag.
 * CancelPointer clears this shared state.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace inkloop::platform {

namespace {
EventSystem*& CurrentSystem() {
    static EventSystem* current = nullptr;
    return current;
}

bool IsRaycastTarget(SceneObject& object) {
    if (auto image = object.GetComponent<Image>(); image && image->IsEnabled() && image->raycastTarget) {
        return true;
    }
    auto text = object.GetComponent<Text>();
    return text && text->IsEnabled() && text->raycastTarget;
}
}  // namespace

// Takes over as the current system and remembers the one before, which the destructor puts back.
// Nested systems must therefore be destroyed in reverse order of creation.
EventSystem::EventSystem(Scene& owner) : scene(owner), previous(CurrentSystem()) { CurrentSystem() = this; }

EventSystem::~EventSystem() {
    if (CurrentSystem() == this) {
        CurrentSystem() = previous;
    }
}

EventSystem* EventSystem::Current() { return CurrentSystem(); }

Ref<SceneObject> EventSystem::Raycast(Vec2 screenPixels) const {
    Ref<SceneObject> hit;
    for (const Ref<Canvas>& canvas : UiTree::Canvases(scene)) {
        UiTree::Walk(*canvas, [&](const UiNode& node) {
            // Skips the whole branch below this node as well.
            if (!node.receivesPointer) {
                return false;
            }
            // Later objects are drawn over earlier ones, so the last hit is on top.
            if (IsRaycastTarget(*node.object) && node.ScreenRect().Contains(screenPixels)) {
                hit = node.object->SelfRef();
            }
            return true;
        });
    }
    return hit;
}

void EventSystem::PointerDown(Vec2 screenPixels) {
    // Releases a button still held from an earlier press, so that it does not stay drawn as
    // pressed.
    CancelPointer();
    pointer = pressAt = screenPixels;
    Ref<SceneObject> hit = Raycast(screenPixels);
    if (!hit) {
        return;
    }
    // The slider wins over a button and jumps to the pressed position at once. One that cannot be
    // used falls through to the button check.
    if (auto slider = hit->GetComponentInParent<Slider>(); slider && slider->interactable && slider->IsActiveAndEnabled()) {
        pressedSlider = slider;
        slider->SetValue(slider->ValueAt(screenPixels.x));
        return;
    }
    if (auto button = hit->GetComponentInParent<Button>(); button && button->IsInteractable()) {
        pressedButton = button;
        button->SetPressed(true);
    }
}

void EventSystem::PointerDrag(Vec2 screenPixels) {
    pointer = screenPixels;
    if ((screenPixels - pressAt).Magnitude() > static_cast<float>(dragThreshold)) {
        // Stays set until the pointer is cancelled: moving back within the threshold does not make
        // it a click again.
        dragging = true;
    }
    if (pressedSlider && pressedSlider->interactable) {
        pressedSlider->SetValue(pressedSlider->ValueAt(screenPixels.x));
    }
    if (pressedButton) {
        // Held feedback only while the pointer is still over the button.
        Ref<SceneObject> hit = Raycast(screenPixels);
        Ref<Button> under = hit ? hit->GetComponentInParent<Button>() : Ref<Button>();
        pressedButton->SetPressed(!dragging && under == pressedButton);
    }
}

void EventSystem::PointerUp(Vec2 screenPixels) {
    // Applies the release position first, so a last jump still moves the slider or counts as a
    // drag.
    PointerDrag(screenPixels);
    // Both are copied because CancelPointer resets them; it runs before Click so that handlers
    // find no press in progress.
    Ref<Button> button = pressedButton;
    const bool wasDrag = dragging;
    CancelPointer();
    if (!button || wasDrag) {
        return;
    }
    Ref<SceneObject> hit = Raycast(screenPixels);
    Ref<Button> under = hit ? hit->GetComponentInParent<Button>() : Ref<Button>();
    if (under == button) {
        button->Click();
    }
}

void EventSystem::CancelPointer() {
    if (pressedButton) {
        pressedButton->SetPressed(false);
    }
    pressedButton.Reset();
    pressedSlider.Reset();
    dragging = false;
}

}  // namespace inkloop::platform
