#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class Button;
class Scene;
class SceneObject;
class Slider;

// Pointer routing for the interface. The application feeds it the pointer's
// press, drag and release in screen pixels (see Screen); it finds the topmost
// interface object under the pointer (the last drawn image or text that is a
// raycast target, in a shown element, under groups that block pointers), and
// routes the press to the nearest Button or Slider above that object.
// A button clicks when the pointer is released over it again without having
// travelled farther than the drag threshold; a drag does not click.
class EventSystem final : public EngineSystem {
public:
    static constexpr int DEFAULT_DRAG_THRESHOLD = 10;

    // The newest event system becomes the current one until it goes.
    explicit EventSystem(Scene& scene);
    ~EventSystem() override;
    [[nodiscard]] static EventSystem* Current();

    [[nodiscard]] Ref<SceneObject> Raycast(Vec2 screenPixels) const;
    [[nodiscard]] bool IsPointerOverUi(Vec2 screenPixels) const { return static_cast<bool>(Raycast(screenPixels)); }
    // At the last position fed.
    [[nodiscard]] bool IsPointerOverUi() const { return IsPointerOverUi(pointer); }
    [[nodiscard]] Vec2 PointerPosition() const { return pointer; }

    void PointerDown(Vec2 screenPixels);
    void PointerDrag(Vec2 screenPixels);
    void PointerUp(Vec2 screenPixels);
    // Forgets a press in progress without clicking (the pointer left the window).
    void CancelPointer();

    [[nodiscard]] int DragThreshold() const { return dragThreshold; }
    void SetDragThreshold(int pixels) { dragThreshold = pixels > 0 ? pixels : 0; }
    [[nodiscard]] Ref<Button> PressedButton() const { return pressedButton; }

private:
    Scene& scene;
    Vec2 pointer;
    Vec2 pressAt;
    bool dragging = false;
    int dragThreshold = DEFAULT_DRAG_THRESHOLD;
    Ref<Button> pressedButton;
    Ref<Slider> pressedSlider;
    EventSystem* previous = nullptr;
};

}  // namespace inkloop::platform
