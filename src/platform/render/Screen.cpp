/*
 * Holds one screen description for the whole process, which the static methods read and write.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace inkloop::platform {

namespace {
struct ScreenState {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
    float dpi = Screen::DEFAULT_DPI;
    Rect safeArea{0, 0, static_cast<float>(Screen::DEFAULT_WIDTH), static_cast<float>(Screen::DEFAULT_HEIGHT)};
    // Until a safe area is set, it follows the screen's size.
    bool safeAreaSet = false;
};

// Made on the first call, so Screen can be used even while other static objects are being built.
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::Width() { return State().width; }

int Screen::Height() { return State().height; }

float Screen::Dpi() { return State().dpi; }

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    // Worked out on each call: after SetSize(720, 1280) an unset area is 720 by 1280, while one
    // that was set stays as given.
    return s.safeAreaSet ? s.safeArea : Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSize(int width, int height) {
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
}

// Zero, negative and NaN densities all fail the comparison and give the default.
void Screen::SetDpi(float dpi) { State().dpi = dpi > 0.0f ? dpi : DEFAULT_DPI; }

void Screen::SetSafeArea(Rect area) {
    State().safeArea = area;
    State().safeAreaSet = true;
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace inkloop::platform
