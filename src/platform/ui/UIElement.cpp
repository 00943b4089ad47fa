/*
 * Runs the showing and hiding of an element as a small state machine over shown, progress and
 * tween. Show and Hide set the wanted state and call AnimateTo, which either jumps to the end or
 * starts a tween that writes progress; both ways finish in Settle, which arms the auto-hide or
 * deactivates the object. The visual getters turn progress into the scale or opacity the canvas
 * walk applies. OnLateFrame catches a tween that ended without its completion callback.
 */
#include "platform/ui/UIElement.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

namespace inkloop::platform {

namespace {
bool ParseEase(std::string_view text, Ease& out, std::string& error) {
    auto ease = Eases::FromName(text);
    if (!ease) {
        error = "unknown ease '" + std::string(text) + "'";
        return false;
    }
    // Written only on success, so a bad name keeps the ease the element had.
    out = *ease;
    return true;
}
}  // namespace

void UIElement::OnCreate() {
    if (startHidden) {
        // Set directly rather than through Hide, so the object stays active even with
        // disableWhenHidden.
        shown = false;
        progress = 0.0f;
    } else {
        ArmAutoHide();
    }
}

void UIElement::OnDisable() {
    // The scene stops a disabled behaviour's routines; the id is stale now.
    autoHideRoutine = 0;
}

bool UIElement::IsShown() const { return shown && GetObject().ActiveInHierarchy(); }

// While hiding, shown is already false and the running tween alone keeps the element drawn.
bool UIElement::IsVisible() const { return GetObject().ActiveInHierarchy() && (shown || tween != 0); }

// The floor at 0 keeps an ease that dips below it from mirroring the element; an overshoot past 1
// is let through. Opacity has no use for either, so VisualAlpha clamps both ends.
float UIElement::VisualScale() const { return animation == UiAnimation::Scale ? std::max(progress, 0.0f) : 1.0f; }

float UIElement::VisualAlpha() const {
    return animation == UiAnimation::Fade ? std::clamp(progress, 0.0f, 1.0f) : 1.0f;
}

void UIElement::Show(bool animated) {
    SceneObject& object = GetObject();
    if (!object.ActiveInHierarchy()) {
        // It was not on screen, whatever it last showed: come in from nothing.
        progress = 0.0f;
        object.SetActive(true);
    }
    // Already fully shown, so only the auto-hide countdown starts again. An object activated just
    // above has progress 0 and goes on to animate in, even if shown was still true.
    if (shown && tween == 0 && progress >= 1.0f) {
        ArmAutoHide();
        return;
    }
    shown = true;
    AnimateTo(1.0f, animated && object.ActiveInHierarchy());
}

void UIElement::Hide(bool animated) {
    if (autoHideRoutine != 0) {
        StopRoutine(autoHideRoutine);
        autoHideRoutine = 0;
    }
    // Already hidden, but the object may still be active, for example after startHidden; Settle
    // deactivates it if disableWhenHidden asks for that.
    if (!shown && tween == 0) {
        progress = 0.0f;
        Settle();
        return;
    }
    shown = false;
    AnimateTo(0.0f, animated && GetObject().ActiveInHierarchy());
}

void UIElement::AnimateTo(float target, bool animated) {
    Tweens* tweens = GetScene().GetSystem<Tweens>();
    // The old tween must stop first, or two would write progress at once. The new one starts from
    // the current progress: a Show that interrupts a hide at 0.4 runs from 0.4 to 1 over the whole
    // of showSeconds.
    if (tween != 0 && tweens != nullptr) {
        tweens->Stop(tween);
    }
    tween = 0;
    const float seconds = target > 0.0f ? showSeconds : hideSeconds;
    if (!animated || animation == UiAnimation::None || tweens == nullptr || seconds <= 0.0f) {
        progress = target;
        Settle();
        return;
    }
    TweenOptions options;
    options.ease = target > 0.0f ? showEase : hideEase;
    options.unscaledTime = true;
    Ref<UIElement> self = SelfRef<UIElement>();
    // Both callbacks hold a Ref and test it, since the element may be gone when they run. The
    // target is written exactly, and tween is cleared before Settle so the element no longer
    // counts as animating when its object is deactivated.
    options.onComplete = [self, target] {
        if (self) {
            self->tween = 0;
            self->progress = target;
            self->Settle();
        }
    };
    tween = tweens->Value(
        ObjectRef(), progress, target, seconds,
        [self](float value) {
            if (self) {
                self->progress = value;
            }
        },
        std::move(options));
}

void UIElement::OnLateFrame() {
    // Someone stopped every tween on this object (StopAll): end where the element was going.
    if (tween == 0) {
        return;
    }
    Tweens* tweens = GetScene().GetSystem<Tweens>();
    if (tweens == nullptr || !tweens->IsRunning(tween)) {
        tween = 0;
        progress = shown ? 1.0f : 0.0f;
        Settle();
    }
}

void UIElement::Settle() {
    if (shown) {
        ArmAutoHide();
    } else if (disableWhenHidden && GetObject().ActiveSelf()) {
        GetObject().SetActive(false);
    }
}

void UIElement::ArmAutoHide() {
    if (autoHideSeconds <= 0.0f || !IsActiveAndEnabled()) {
        return;
    }
    // Replacing the earlier routine restarts the countdown in full; two running side by side would
    // hide the element too early.
    if (autoHideRoutine != 0) {
        StopRoutine(autoHideRoutine);
    }
    autoHideRoutine = StartRoutine(AutoHide(autoHideSeconds));
}

Routine UIElement::AutoHide(float seconds) {
    co_await WaitRealSeconds(seconds);
    // Cleared before Hide, which would otherwise stop the very routine it is being called from.
    autoHideRoutine = 0;
    Hide(true);
}

void UIElement::DeclareFields(FieldSet<UIElement>& fields) {
    fields.Add("showSeconds", &UIElement::showSeconds)
        .Add("hideSeconds", &UIElement::hideSeconds)
        .Add("autoHideSeconds", &UIElement::autoHideSeconds)
        .Add("disableWhenHidden", &UIElement::disableWhenHidden)
        .Add("startHidden", &UIElement::startHidden);
    fields.AddCustom("animation", [](UIElement& element, std::string_view text, const FieldContext&,
                                     std::string& error) {
        if (text == "none") {
            element.animation = UiAnimation::None;
        } else if (text == "scale") {
            element.animation = UiAnimation::Scale;
        } else if (text == "fade") {
            element.animation = UiAnimation::Fade;
        } else {
            error = "animation is none, scale or fade, not '" + std::string(text) + "'";
            return false;
        }
        return true;
    });
    fields.AddCustom("showEase", [](UIElement& element, std::string_view text, const FieldContext&,
                                    std::string& error) { return ParseEase(text, element.showEase, error); });
    fields.AddCustom("hideEase", [](UIElement& element, std::string_view text, const FieldContext&,
                                    std::string& error) { return ParseEase(text, element.hideEase, error); });
}

}  // namespace inkloop::platform
