#pragma once

#include <functional>

#include "game/Constants.h"
#include "platform/core/Routine.h"

namespace inkloop::platform {
class SceneObject;
}

namespace inkloop {

// What the bird asks of the controllers: the status it starts a level in (the
// level configuration's), and, on reaching the final target, the win effects
// (run on the bird), the level controller's win routine and the target's pop.
// GameWorld binds them while the game runs; with nothing bound the bird starts
// idle and a request does nothing, so the world builds and tests without the
// controllers, as with LevelLoseRequests and PathGraphRequests.
class BirdRequests final {
public:
    BirdRequests() = delete;

    static inline std::function<int()> initialStatus;
    static inline std::function<platform::Routine()> winEffects;
    static inline std::function<void()> beginWin;
    static inline std::function<void(platform::SceneObject&)> popTarget;

    [[nodiscard]] static int InitialStatus() { return initialStatus ? initialStatus() : Constants::PLAYER_IDLE; }
    static void BeginWin() {
        if (beginWin) {
            beginWin();
        }
    }
    static void PopTarget(platform::SceneObject& target) {
        if (popTarget) {
            popTarget(target);
        }
    }
};

}  // namespace inkloop
