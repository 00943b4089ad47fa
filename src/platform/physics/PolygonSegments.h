#pragma once

#include <functional>
#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// Finds segments that meet, on a hashed grid of cells about an average
// segment long, in about linear time for the outlines of drawn strokes.
class PolygonSegments final {
public:
    struct Segment {
        PolygonMesh::Point a;
        PolygonMesh::Point b;
        int idA;  // ends with equal ids are one point of the outline
        int idB;
    };

    // Calls `meet(i, j)` (i < j) for each pair of segments with a point in
    // common, except for two segments that share an end by id and only touch
    // there, until `meet` returns false. Returns false, having reported some
    // pairs or none, when segments crowd together too densely to decide in
    // linear time.
    static bool FindMeetings(const std::vector<Segment>& segments, const std::function<bool(int, int)>& meet);

    // Whether a closed ring is simple: no edge meets another except its two
    // neighbours at their shared ends. The ring has at least 3 points and no
    // point repeats its successor. False also when too crowded to decide.
    [[nodiscard]] static bool IsSimpleRing(const std::vector<PolygonMesh::Point>& ring);
};

}  // namespace inkloop::platform
