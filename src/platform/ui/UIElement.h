#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/tween/Eases.h"
#include "platform/tween/TweenOptions.h"

namespace inkloop::platform {

enum class UiAnimation {
    None,   // shown and hidden at once, even when asked to animate
    Scale,  // grows from nothing about its pivot, shrinks back
    Fade,   // comes in and goes out through its opacity
};

// A panel, pop-up or button that is shown and hidden, animated or at once.
// The animation runs on unscaled time through the scene's Tweens and only
// changes how the element is drawn (a scale and an opacity of its own), so it
// never fights the object's own scale or a canvas group's opacity. While
// hiding or hidden it takes no pointer. A hidden element whose object is
// still active draws nothing; with disableWhenHidden its object is
// deactivated once the hide ends, and Show activates it again.
class UIElement final : public Behaviour {
public:
    UiAnimation animation = UiAnimation::Scale;
    float showSeconds = 0.3f;
    float hideSeconds = 0.2f;
    Ease showEase = Ease::EaseOutBack;
    Ease hideEase = Ease::EaseInBack;
    // Hides itself (animated) this long after it is fully shown; 0 never.
    float autoHideSeconds = 0.0f;
    bool disableWhenHidden = false;
    // Begins hidden (its object active) instead of shown.
    bool startHidden = false;

    void Show(bool animated = true);
    void Hide(bool animated = true);
    // Shown, or being shown, on an object active in its hierarchy.
    [[nodiscard]] bool IsShown() const;
    // Drawn at all: shown, or still in its hiding animation.
    [[nodiscard]] bool IsVisible() const;
    [[nodiscard]] bool IsAnimating() const { return tween != 0; }
    // How it is drawn now: 1 and 1 when fully shown.
    [[nodiscard]] float VisualScale() const;
    [[nodiscard]] float VisualAlpha() const;

    static void DeclareFields(FieldSet<UIElement>& fields);

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDisable() override;

private:
    void AnimateTo(float target, bool animated);
    void Settle();
    void ArmAutoHide();
    Routine AutoHide(float seconds);

    bool shown = true;
    // 0 hidden .. 1 shown, eased (a back ease overshoots past 1).
    float progress = 1.0f;
    TweenId tween = 0;
    RoutineId autoHideRoutine = 0;
};

}  // namespace inkloop::platform
