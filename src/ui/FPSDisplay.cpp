/*
 * Averages the frame time in OnFrame and draws it as overlay text in OnLateFrame, so the figure on
 * screen already includes the current frame. A disabled read-out draws nothing.
 */
#include "ui/FPSDisplay.h"

#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"

namespace inkloop {

namespace {
constexpr float SMOOTHING = 0.1f;
}  // namespace

void FPSDisplay::DeclareFields(platform::FieldSet<FPSDisplay>& fields) {
    fields.Add("enabledAtStart", &FPSDisplay::enabledAtStart);
}

std::string FPSDisplay::Format(float seconds) {
    // Before the first frame has been timed there is no rate to show.
    const float fps = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(seconds * 1000.0f),
                  static_cast<double>(fps));
    return text;
}

void FPSDisplay::OnCreate() {
    if (!enabledAtStart) {
        SetEnabled(false);
    }
}

// Each frame closes a tenth of the gap to the newest time: from 0, two 20 ms frames give 2 ms and
// then 3.8 ms, so the figure climbs at first.
void FPSDisplay::OnFrame() { deltaTime += (GetScene().GetTime().UnscaledDeltaTime() - deltaTime) * SMOOTHING; }

void FPSDisplay::OnLateFrame() {
    auto* render = GetScene().GetSystem<platform::RenderSystem>();
    if (render == nullptr) {
        return;
    }
    const int w = platform::Screen::Width();
    const int h = platform::Screen::Height();
    // Sizes follow the screen height in whole pixels: at 1920 the box is 38 high and the text 57.
    const platform::Rect box{0.0f, 0.2f, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    render->DrawOverlayText(Format(deltaTime), box, platform::TextAlignment::UpperRight,
                            static_cast<float>(h * 3 / 100), platform::Color{0.0f, 0.0f, 0.0f, 1.0f});
}

}  // namespace inkloop
