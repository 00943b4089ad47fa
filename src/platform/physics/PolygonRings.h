#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/PolygonMesh.h"

namespace inkloop::platform {

// The rings the triangulator works on, as nodes linked both ways, each ring
// with the filled region on its left. Several nodes may share a point: rings
// that touch, and both ends of every bridge into a hole.
class PolygonRings final {
public:
    using Point = PolygonMesh::Point;

    struct Node {
        Point p;
        int vertex = 0;  // index into the mesh's points; bridge copies share it
        int prev = -1;
        int next = -1;
        bool removed = false;
    };

    explicit PolygonRings(PolygonMesh& mesh) : mesh(mesh) {}

    // Links the ring's points into a circle, leaving out repeated
    // neighbours; a ring of fewer than three points is left out whole.
    void AddRing(const std::vector<Point>& ring);

    [[nodiscard]] const Point& P(int node) const { return nodes[node].p; }
    [[nodiscard]] int Next(int node) const { return nodes[node].next; }
    [[nodiscard]] int Prev(int node) const { return nodes[node].prev; }
    [[nodiscard]] int CountRing(int start) const;

    void Unlink(int node);
    // Moves a node's point, and the mesh point it stands for.
    void Move(int node, Point p);

    // Drops repeated points and corners that do not turn (straight runs and
    // zero-width spikes); neither changes the area. Returns a node left in
    // the ring, or -1 when fewer than three remain.
    int Filter(int start);
    // Filter for the few nodes around a new bridge.
    int FilterAround(int node);

    // Joins node o to node h of another ring (or of the same ring, which it
    // then cuts in two) with a two-way bridge: o, h, h's ring, a copy of h,
    // a copy of o, the rest of o's ring. Returns the copy of h.
    int Splice(int o, int h);

    // Whether a direction from the node points strictly into the filled
    // region there.
    [[nodiscard]] bool Sees(int node, Point direction) const;
    // Of the nodes on this node's point, the one that sees `target`.
    [[nodiscard]] int NodeFacing(int node, Point target, int ringStart) const;
    // Winding number of the ring through `start` around the midpoint of a
    // and b.
    [[nodiscard]] int WindingAroundMidpoint(int start, Point a, Point b) const;

    void Emit(int a, int b, int c);

    // Vector arithmetic on grid points.
    static constexpr std::int64_t Cross(Point u, Point v) { return u.x * v.y - u.y * v.x; }
    static constexpr std::int64_t Dot(Point u, Point v) { return u.x * v.x + u.y * v.y; }
    static constexpr Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    // Whether d points strictly inside a corner whose outgoing edge runs
    // along u and whose incoming edge comes back along v.
    static bool SectorContains(Point u, Point v, Point d);
    // Whether d lies strictly inside the angle swept counter-clockwise from
    // u to v, an angle below half a turn.
    static constexpr bool InsideAngle(Point u, Point v, Point d) { return Cross(u, d) > 0 && Cross(d, v) > 0; }

    std::vector<Node> nodes;
    PolygonMesh& mesh;
};

}  // namespace inkloop::platform
