#pragma once

#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace inkloop {

// A line's dot centres as a closed loop, prepared for many "is this point
// inside" questions in a row. The answer is exactly Helper::IsPointInPolygon's
// even-odd test, but each question only looks at the edges that reach the
// point's height: the loop's height is cut into bands, and every edge is
// listed in the bands it spans. A hiding pass asks this for every dot of a
// line against every overlapping line, forty times a second.
class DotLoop final {
public:
    // Takes a copy of the points; memory is kept from one assignment to the
    // next, and the same points again cost one comparison.
    void Assign(std::span<const platform::Vec2> loop);
    [[nodiscard]] bool Contains(platform::Vec2 p) const;

private:
    [[nodiscard]] int BandOf(float y) const;

    std::vector<platform::Vec2> points;
    // Edge i runs from points[i] to the point before it (the last for i = 0);
    // bandStart[b] .. bandStart[b + 1] index the edges of band b in bandEdges.
    std::vector<int> bandStart;
    std::vector<int> bandEdges;
    std::vector<int> fillScratch;
    float minY = 0.0f;
    float maxY = 0.0f;
    float bandsPerUnit = 0.0f;
    int bandCount = 0;
    // A loop with a coordinate that is not finite is tested edge by edge.
    bool plain = true;
};

}  // namespace inkloop
