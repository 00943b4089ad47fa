#pragma once

#include <functional>

#include "platform/nav/NavBounds.h"

namespace inkloop {

// Where the world asks the bird's walking graph to be refreshed. Lines call
// UpdateWithinBounds while overlapping lines still move; the path-finding side
// binds `updateWithinBounds` while its graph is active and clears it when the
// graph goes. No binding means no path-finding facility is active, and a
// request does nothing.
class PathGraphRequests final {
public:
    PathGraphRequests() = delete;

    // World-space box (units) whose nodes must be re-evaluated.
    static inline std::function<void(const platform::NavBounds&)> updateWithinBounds;
    // The visible world changed (the screen changed shape): the graph is laid
    // over it anew and scanned.
    static inline std::function<void(const platform::NavBounds&)> setVisibleWorld;

    [[nodiscard]] static bool IsActive() { return static_cast<bool>(updateWithinBounds); }
    static void UpdateWithinBounds(const platform::NavBounds& bounds) {
        if (updateWithinBounds) {
            updateWithinBounds(bounds);
        }
    }
    static void SetVisibleWorld(const platform::NavBounds& visibleWorld) {
        if (setVisibleWorld) {
            setVisibleWorld(visibleWorld);
        }
    }
};

}  // namespace inkloop
