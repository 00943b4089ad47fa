/*
 * Keeps a slider's value within 0 to 1 and mirrors it into the anchors of the fill and the handle;
 * both setters go through SetValueWithoutNotify, so clamping and refreshing happen in one place.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace inkloop::platform {

void Slider::SetValue(float newValue) {
    const float before = value;
    SetValueWithoutNotify(newValue);
    // Compared after clamping: asking for 1.4 when the value is 1 changes nothing and calls
    // nobody.
    if (value != before && onValueChanged) {
        onValueChanged(value);
    }
}

void Slider::SetValueWithoutNotify(float newValue) {
    // std::clamp would let NaN through, and SetValue would then report a change every time, as NaN
    // differs even from itself.
    value = std::isnan(newValue) ? 0.0f : std::clamp(newValue, 0.0f, 1.0f);
    Refresh();
}

float Slider::ValueAt(float screenX) const {
    auto rect = GetComponent<UiRect>();
    if (!rect) {
        return value;
    }
    const Rect box = rect->ScreenRect();
    // A rectangle at x 100 and 200 wide gives 0.25 for screenX 150; without a width the current
    // value stands, which avoids dividing by 0.
    return box.width > 0.0f ? std::clamp((screenX - box.x) / box.width, 0.0f, 1.0f) : value;
}

void Slider::Refresh() {
    if (fillRect) {
        fillRect->anchorMax.x = value;
    }
    if (handleRect) {
        handleRect->anchorMin.x = value;
        handleRect->anchorMax.x = value;
    }
}

void Slider::OnDestroy() {
    onValueChanged = nullptr;
    fillRect.Reset();
    handleRect.Reset();
}

void Slider::DeclareFields(FieldSet<Slider>& fields) {
    fields.Add("interactable", &Slider::interactable)
        .Add("fillRect", &Slider::fillRect)
        .Add("handleRect", &Slider::handleRect)
        .Add("value", &Slider::value);
}

}  // namespace inkloop::platform
