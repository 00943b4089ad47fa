/*
 * Tracks progress along a list of points and answers where to steer and how far is left. FootOnLeg
 * projects a position onto the current leg, and the other methods build on it. Only Advance
 * changes `leg`, and only forwards, so a new path means a new NavPath.
 */
#include "platform/nav/NavPath.h"

#include <algorithm>
#include <cassert>

namespace inkloop::platform {

NavPath::NavPath(std::vector<Vec2> pathPoints) : points(std::move(pathPoints)) {}

float NavPath::FootOnLeg(Vec2 position) const {
    if (leg + 1 >= points.size()) {
        return 1.0f;
    }
    const Vec2 a = points[leg];
    const Vec2 edge = points[leg + 1] - a;
    const float lengthSq = edge.SqrMagnitude();
    // On the leg (0,0) to (2,0), position (0.5, 1) gives 1 / 4 = 0.25. A leg without length counts
    // as finished, so Advance can step past it.
    return lengthSq > 0.0f ? std::clamp(Vec2::Dot(position - a, edge) / lengthSq, 0.0f, 1.0f) : 1.0f;
}

void NavPath::Advance(Vec2 position, float waypointDistance) {
    // One call may pass several short legs.
    while (leg + 1 < points.size()) {
        const bool nearEnd = (points[leg + 1] - position).SqrMagnitude() <= waypointDistance * waypointDistance;
        // The last leg is never left: the agent keeps steering at the end of the path.
        const bool lastLeg = leg + 2 == points.size();
        if (lastLeg || !(nearEnd || FootOnLeg(position) >= 1.0f)) {
            return;
        }
        ++leg;
    }
}

Vec2 NavPath::SteeringTarget(Vec2 position, float lookahead) const {
    assert(!points.empty());
    if (leg + 1 >= points.size()) {
        return points.back();
    }
    const Vec2 a = points[leg];
    Vec2 from = a + (points[leg + 1] - a) * FootOnLeg(position);
    float left = lookahead;
    for (std::size_t next = leg + 1; next < points.size(); ++next) {
        const float length = Vec2::Distance(from, points[next]);
        // On (0,0), (1,0), (1,1) with the foot at (0.9, 0) and lookahead 0.3, the first leg uses
        // up 0.1 and the target is (1, 0.2).
        if (length >= left && length > 0.0f) {
            return from + (points[next] - from) * (left / length);
        }
        left -= length;
        from = points[next];
    }
    return points.back();
}

float NavPath::RemainingDistance(Vec2 position) const {
    if (points.empty()) {
        return 0.0f;
    }
    if (leg + 1 >= points.size()) {
        return Vec2::Distance(position, points.back());
    }
    const Vec2 a = points[leg];
    const Vec2 foot = a + (points[leg + 1] - a) * FootOnLeg(position);
    // The sideways distance back to the path counts too, so an agent pushed off near the end does
    // not seem to have arrived.
    float distance = Vec2::Distance(position, foot) + Vec2::Distance(foot, points[leg + 1]);
    for (std::size_t i = leg + 1; i + 1 < points.size(); ++i) {
        distance += Vec2::Distance(points[i], points[i + 1]);
    }
    return distance;
}

}  // namespace inkloop::platform
