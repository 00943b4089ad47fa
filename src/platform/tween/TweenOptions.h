#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Eases.h"

namespace inkloop::platform {

// Names a running tween; 0 names none.
using TweenId = std::uint64_t;

enum class LoopType {
    None,      // once, then onComplete
    Loop,      // from the start again after every pass, without end
    PingPong,  // forth, back, forth, ... without end
};

// How a tween runs. A looping tween never completes: it runs until it is
// stopped or its object goes, and reports each pass through onPass.
struct TweenOptions {
    Ease ease = Ease::Linear;
    LoopType loop = LoopType::None;
    // Seconds to wait before starting; the start values are read when it ends.
    float delay = 0.0f;
    // Interface animations keep running while the game is slowed or paused.
    bool unscaledTime = false;
    // Once, after the last value is applied; not called when a tween is stopped.
    std::function<void()> onComplete;
    // After each pass of a looping tween, with the number of passes done (1, 2, ...).
    std::function<void(int)> onPass;
};

}  // namespace inkloop::platform
