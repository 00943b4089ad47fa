#pragma once

#include <limits>

#include "platform/core/Math.h"

namespace inkloop::platform {

// The device a pointer sample came from. SDL 2 reports a pen as a mouse or a
// touch, so Pen arrives only through PointerSource::Feed.
enum class PointerKind { Mouse, Pen, Touch };

// One reading of the pointer. Positions are pixels of the window, origin at the
// top-left corner, y growing downwards (as SDL and screenshots have them).
struct PointerSample {
    static constexpr int MOUSE_ID = -1;
    static constexpr int PEN_ID = std::numeric_limits<int>::min();

    bool contact = false;
    int inputId = MOUSE_ID;  // MOUSE_ID, PEN_ID, else the touch id (never negative)
    Vec2 position;
    double time = 0.0;       // seconds; real time since start-up, or replay time
};

}  // namespace inkloop::platform
