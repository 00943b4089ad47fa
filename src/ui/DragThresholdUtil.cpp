/*
 * Rewrites the event system's drag threshold once, at start; without a current event system
 * nothing changes.
 */
#include "ui/DragThresholdUtil.h"

#include <algorithm>

#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"

namespace inkloop {

// At 320 dpi, 10 becomes 20; at 80 dpi, 5 loses to 10.
int DragThresholdUtil::ScaledThreshold(int threshold, float dpi) {
    return std::max(threshold, static_cast<int>(static_cast<float>(threshold) * dpi / BASE_DPI));
}

void DragThresholdUtil::OnStart() {
    if (platform::EventSystem* events = platform::EventSystem::Current()) {
        events->SetDragThreshold(ScaledThreshold(events->DragThreshold(), platform::Screen::Dpi()));
    }
}

}  // namespace inkloop
