#pragma once

#include <functional>

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class UiRect;

// A value from 0 to 1 shown by a fill (its right anchor follows the value)
// and an optional handle (both its anchors do). Dragged along its width by
// the pointer when interactable.
class Slider final : public Component {
public:
    bool interactable = true;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    std::function<void(float)> onValueChanged;

    [[nodiscard]] float Value() const { return value; }
    // Clamped to 0..1; tells onValueChanged when the value changes.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The value under a screen point, from the slider's own screen rectangle.
    [[nodiscard]] float ValueAt(float screenX) const;

    static void DeclareFields(FieldSet<Slider>& fields);

protected:
    void OnCreate() override { SetValueWithoutNotify(value); }
    void OnDestroy() override;

private:
    void Refresh();

    float value = 0.0f;
};

}  // namespace inkloop::platform
