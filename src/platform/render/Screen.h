#pragma once

#include "platform/render/Rect.h"

namespace inkloop::platform {

// The screen the game is shown on, in pixels with the origin at the top-left
// corner and y growing downwards (as pointer events arrive). The window
// backend keeps it up to date; a headless run has a 1080 x 1920 phone screen
// unless told otherwise.
class Screen final {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;
    // A typical phone's density, so that a headless run lays out as on a phone.
    static constexpr float DEFAULT_DPI = 440.0f;

    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    [[nodiscard]] static float Dpi();
    // The part of the screen clear of notches and system bars; the whole
    // screen unless set.
    [[nodiscard]] static Rect SafeArea();

    // Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    // Back to the headless defaults (for tests and new runs).
    static void Reset();
};

}  // namespace inkloop::platform
