#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop {

// Makes an interface drag travel the same physical distance on every screen:
// before its first frame it scales the event system's drag threshold from
// 160 dots per inch to the screen's density (never below the threshold set).
class DragThresholdUtil final : public platform::Behaviour {
public:
    static constexpr float BASE_DPI = 160.0f;

    // The threshold in pixels for a screen of this density.
    [[nodiscard]] static int ScaledThreshold(int threshold, float dpi);

    static void DeclareFields(platform::FieldSet<DragThresholdUtil>&) {}

protected:
    void OnStart() override;
};

}  // namespace inkloop
