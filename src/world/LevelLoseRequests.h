#pragma once

#include <functional>

namespace inkloop {

// How a world object loses the level (a final line that falls into a bound).
// The level controller binds `lose` to its Lose while it lives; with nothing
// bound a request does nothing. Kept apart so that the world objects do not
// need the level controller to be built.
class LevelLoseRequests final {
public:
    LevelLoseRequests() = delete;

    static inline std::function<void()> lose;

    static void Lose() {
        if (lose) {
            lose();
        }
    }
};

}  // namespace inkloop
