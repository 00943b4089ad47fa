#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace inkloop {

// The band a line or a stroke wraps around its points, grown one point at a
// time: the newest point's two outline points go one at each end of the
// outline, so it runs from the newest right-side point back to the first
// point, across, and forward along the left side to the newest left-side one.
struct BandOutline {
    // The newest point's outline: its normal angle (radians) and its points on
    // the left (+normal) and right (-normal) of the direction.
    struct Step {
        float angle = 0.0f;
        platform::Vec2 left;
        platform::Vec2 right;
    };

    // `direction` is the newest point minus the one before it. The normal is
    // the direction turned a quarter turn counter-clockwise; the first point
    // has no direction, and atan2(+0, -0) = pi lays its two points along x.
    static Step Grow(std::vector<platform::Vec2>& outline, platform::Vec2 point, platform::Vec2 direction,
                     float halfWidth);
};

}  // namespace inkloop
