#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace inkloop::platform {

// A smoothed path of straight legs and how far an agent has come along it. The
// agent steers at a point a little ahead of where it stands, so it cuts no
// corner the smoothing kept and never stops at a waypoint.
class NavPath final {
public:
    NavPath() = default;
    explicit NavPath(std::vector<Vec2> points);

    [[nodiscard]] bool Empty() const { return points.empty(); }
    [[nodiscard]] const std::vector<Vec2>& Points() const { return points; }
    [[nodiscard]] Vec2 End() const { return points.back(); }
    // The leg being walked: from Points()[Leg()] to Points()[Leg() + 1].
    [[nodiscard]] std::size_t Leg() const { return leg; }

    // Moves on to the next leg while the agent is within `waypointDistance` of the end
    // of the current one, or already past it.
    void Advance(Vec2 position, float waypointDistance);
    // The point `lookahead` further along the path than the agent's foot on the
    // current leg; the end of the path once that is nearer.
    [[nodiscard]] Vec2 SteeringTarget(Vec2 position, float lookahead) const;
    // Distance left to walk: to the foot on the current leg, then along the legs.
    [[nodiscard]] float RemainingDistance(Vec2 position) const;

private:
    // Parameter in [0, 1] of the point of the current leg nearest to `position`.
    [[nodiscard]] float FootOnLeg(Vec2 position) const;

    std::vector<Vec2> points;
    std::size_t leg = 0;
};

}  // namespace inkloop::platform
