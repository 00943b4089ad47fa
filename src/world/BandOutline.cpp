/*
 * Turns each new point and its direction into two outline points and adds one at either end of the
 * caller's list.
 */
#include "world/BandOutline.h"

#include <cmath>

namespace inkloop {

BandOutline::Step BandOutline::Grow(std::vector<platform::Vec2>& outline, platform::Vec2 point,
                                    platform::Vec2 direction, float halfWidth) {
    Step step;
    // Direction (1, 0) gives pi/2, so the normal is (0, 1).
    step.angle = std::atan2(direction.x, -direction.y);
    const platform::Vec2 normal{std::cos(step.angle), std::sin(step.angle)};
    step.left = point + normal * halfWidth;
    step.right = point - normal * halfWidth;
    outline.push_back(step.left);
    outline.insert(outline.begin(), step.right);
    return step;
}

}  // namespace inkloop
