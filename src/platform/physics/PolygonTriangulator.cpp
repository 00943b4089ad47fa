#include "platform/physics/PolygonTriangulator.h"

#include "platform/physics/PolygonSegments.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;

struct Node {
    Point p;
    int vertex = 0;  // index into the mesh's points; bridge copies share it
    int prev = -1;
    int next = -1;
    bool removed = false;
    int version = 0;  // bumped whenever the node's ear is tested
};

std::int64_t Cross(Point u, Point v) { return u.x * v.y - u.y * v.x; }
std::int64_t Dot(Point u, Point v) { return u.x * v.x + u.y * v.y; }
Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// Whether direction d points strictly into the polygon at a corner whose
// outgoing edge runs along u and whose incoming edge comes back along v (the
// interior lies to the left of both edges).
bool SectorContains(Point u, Point v, Point d) {
    std::int64_t turn = Cross(u, v);
    if (turn > 0) {
        return Cross(u, d) > 0 && Cross(d, v) > 0;
    }
    if (turn < 0) {
        return Cross(u, d) > 0 || Cross(d, v) > 0;
    }
    return Dot(u, v) < 0 && Cross(u, d) > 0;  // a straight corner; a spike has no inside
}

// Whether d lies strictly inside the angle swept counter-clockwise from u to
// v, an angle below half a turn.
bool InsideAngle(Point u, Point v, Point d) { return Cross(u, d) > 0 && Cross(d, v) > 0; }

class EarClipper {
public:
    explicit EarClipper(PolygonMesh& mesh) : mesh(mesh) {}

    bool Run(const std::vector<std::vector<Point>>& rings) {
        for (const auto& ring : rings) {
            AddRing(ring);
        }
        PullBackPokingCorners();
        RelinkSharedPoints();
        std::vector<int> outers;
        std::vector<int> holes;
        CollectRings(outers, holes);
        std::vector<std::vector<int>> holesOf = AssignHoles(outers, holes);
        for (std::size_t i = 0; i < outers.size(); ++i) {
            int start = Filter(outers[i]);
            if (start >= 0) {
                start = BridgeHoles(start, holesOf[i]);
            }
            if (start >= 0) {
                Clip(start);
            }
        }
        return clean;
    }

private:
    const Point& P(int node) const { return nodes[node].p; }

    // Links the ring's points into a circle, leaving out repeated neighbours.
    void AddRing(const std::vector<Point>& ring) {
        int first = int(nodes.size());
        for (Point p : ring) {
            if (int(nodes.size()) > first && nodes.back().p == p) {
                continue;
            }
            Node node;
            node.p = p;
            node.vertex = int(mesh.points.size());
            mesh.points.push_back(p);
            nodes.push_back(node);
        }
        while (int(nodes.size()) > first + 1 && nodes.back().p == nodes[first].p) {
            nodes.pop_back();
            mesh.points.pop_back();
        }
        int n = int(nodes.size()) - first;
        if (n < 3) {
            for (int i = first; i < int(nodes.size()); ++i) {
                nodes[i].removed = true;
            }
            return;
        }
        for (int i = 0; i < n; ++i) {
            nodes[first + i].prev = first + (i + n - 1) % n;
            nodes[first + i].next = first + (i + 1) % n;
        }
    }

    // --- Rounding faults -----------------------------------------------------

    // The union rounds crossing points to the grid, which can leave a corner
    // of one ring poking a grid unit or two through an edge of another (or
    // of its own ring). Ear clipping takes a ring that crosses itself for
    // simple and can cut ears across the crossing, so each such corner is
    // pulled back by a few grid units towards its neighbours.
    void PullBackPokingCorners() {
        constexpr double POKE = 3.0;  // grid units
        for (int pass = 0; pass < 4; ++pass) {
            std::vector<PolygonSegments::Segment> edges;
            for (int i = 0; i < int(nodes.size()); ++i) {
                if (!nodes[i].removed) {
                    edges.push_back({P(i), P(nodes[i].next), i, nodes[i].next});
                }
            }
            std::vector<std::pair<int, PolygonSegments::Segment>> poking;
            std::vector<int> twisted;  // first node of a short edge whose neighbours cross
            PolygonSegments::FindMeetings(edges, [&](int s, int t) {
                const auto& e = edges[s];
                const auto& f = edges[t];
                if (CrossesProperly(e.a, e.b, f.a, f.b)) {
                    int middle = nodes[e.idB].next == f.idA ? e.idB : (nodes[f.idB].next == e.idA ? f.idB : -1);
                    if (middle >= 0 && Length(middle) <= POKE) {
                        twisted.push_back(middle);
                        return true;
                    }
                    int corner = PokingCorner(e, f, POKE);
                    if (corner >= 0) {
                        bool onE = corner == e.idA || corner == e.idB;
                        poking.emplace_back(corner, onE ? f : e);
                    }
                }
                return true;
            });
            if (poking.empty() && twisted.empty()) {
                return;
            }
            for (const auto& [corner, edge] : poking) {
                PullBack(corner, edge.a, edge.b);
            }
            for (int node : twisted) {
                Untwist(node);
            }

        }
    }

    // Of the four ends of two crossing edges, the one nearest the other
    // edge's line, if it is within `reach`; else -1.
    int PokingCorner(const PolygonSegments::Segment& e, const PolygonSegments::Segment& f, double reach) const {
        auto depth = [](Point p, Point a, Point b) {
            double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
            return std::abs(double(PolygonMesh::Cross(a, b, p))) / length;
        };
        std::array<std::pair<double, int>, 4> ends{{{depth(e.a, f.a, f.b), e.idA},
                                                   {depth(e.b, f.a, f.b), e.idB},
                                                   {depth(f.a, e.a, e.b), f.idA},
                                                   {depth(f.b, e.a, e.b), f.idB}}};
        auto nearest = *std::min_element(ends.begin(), ends.end());
        return nearest.first <= reach ? nearest.second : -1;
    }

    double Length(int node) const {
        Point d = Minus(P(nodes[node].next), P(node));
        return std::hypot(double(d.x), double(d.y));
    }

    // Two edges one short edge apart that cross: the short edge from `node`
    // runs backwards, and turning it round takes the twist out.
    void Untwist(int node) {
        Node& a = nodes[node];
        Node& b = nodes[a.next];
        if (a.removed || b.removed || !CrossesProperly(P(a.prev), a.p, b.p, P(b.next))) {
            return;
        }
        std::swap(a.p, b.p);
        std::swap(a.vertex, b.vertex);
    }

    // Moves the corner towards the middle of its neighbours until it lies on
    // their side of the line through a and b.
    void PullBack(int corner, Point a, Point b) {
        Node& n = nodes[corner];
        Point prev = P(n.prev);
        Point next = P(n.next);
        int side = Sign(PolygonMesh::Cross(a, b, prev));
        if (side == 0 || side != Sign(PolygonMesh::Cross(a, b, next)) ||
            Sign(PolygonMesh::Cross(a, b, n.p)) == side) {
            return;  // no clear inside to pull back to, or no longer poking
        }
        double dx = 0.5 * double(prev.x + next.x) - double(n.p.x);
        double dy = 0.5 * double(prev.y + next.y) - double(n.p.y);
        double length = std::hypot(dx, dy);
        for (double step = 1.0; step <= 16.0 && step < length; step *= 2.0) {
            Point moved{n.p.x + std::llround(dx / length * step), n.p.y + std::llround(dy / length * step)};
            if (Sign(PolygonMesh::Cross(a, b, moved)) == side && !(moved == prev) && !(moved == next)) {
                n.p = moved;
                mesh.points[n.vertex] = moved;
                return;
            }
        }
    }

    // --- Shared points ---------------------------------------------------

    // Where several nodes share a point, the edges around it alternate
    // counter-clockwise between leaving and arriving ones, and each inside
    // wedge runs from a leaving edge to the next arriving one. A union's
    // rings may pair them otherwise (a pinched ring crossing over from one
    // lobe to the other, a hole touching its outer ring); the nodes are
    // re-linked so that each node's edges bound one wedge. This splits
    // pinched rings and joins touching rings with a bridge of no length.
    void RelinkSharedPoints() {
        std::vector<std::vector<int>> groups = SharedPointGroups();
        for (const std::vector<int>& group : groups) {
            Relink(group);
        }
    }

    std::vector<std::vector<int>> SharedPointGroups() const {
        int n = int(nodes.size());
        std::uint32_t mask = std::bit_ceil(std::uint32_t(2 * n + 2)) - 1;
        std::vector<int> first(mask + 1, -1);  // slot -> first node with that point
        std::vector<int> sameNext(n, -1);      // chain of nodes on one point
        std::vector<int> heads;
        for (int i = 0; i < n; ++i) {
            if (nodes[i].removed) {
                continue;
            }
            std::uint32_t slot = HashPoint(nodes[i].p) & mask;
            while (first[slot] >= 0 && !(P(first[slot]) == nodes[i].p)) {
                slot = (slot + 1) & mask;
            }
            if (first[slot] < 0) {
                first[slot] = i;
                continue;
            }
            int head = first[slot];
            if (sameNext[head] < 0) {
                heads.push_back(head);
            }
            sameNext[i] = sameNext[head];
            sameNext[head] = i;
        }
        std::vector<std::vector<int>> groups;
        for (int head : heads) {
            std::vector<int> group;
            for (int i = head; i >= 0; i = sameNext[i]) {
                group.push_back(i);
            }
            groups.push_back(std::move(group));
        }
        return groups;
    }

    static std::uint32_t HashPoint(Point p) {
        auto h = std::uint64_t(p.x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(p.y) * 0xC2B2AE3D27D4EB4Full;
        return std::uint32_t(h >> 32);
    }

    struct Spoke {
        Point direction;
        int node;
        bool leaving;
    };

    static bool UpperHalf(Point d) { return d.y > 0 || (d.y == 0 && d.x > 0); }

    // Counter-clockwise from the +x axis; along one direction the leaving
    // spoke comes first.
    static bool Before(const Spoke& a, const Spoke& b) {
        bool ua = UpperHalf(a.direction);
        bool ub = UpperHalf(b.direction);
        if (ua != ub) {
            return ua;
        }
        std::int64_t turn = Cross(a.direction, b.direction);
        return turn > 0 || (turn == 0 && a.leaving && !b.leaving);
    }

    static bool SameDirection(Point a, Point b) { return Cross(a, b) == 0 && Dot(a, b) > 0; }

    // Within rounding of one direction: each end within two grid units of
    // the other's line.
    static bool NearlyAlong(Point a, Point b) {
        if (Dot(a, b) <= 0) {
            return false;
        }
        double cross = std::abs(double(Cross(a, b)));
        double longer = std::sqrt(double(std::max(Dot(a, a), Dot(b, b))));
        return cross <= 2.0 * longer;
    }

    // Whether leaving and arriving spokes take turns around the point.
    static bool Alternate(const std::vector<Spoke>& spokes) {
        std::size_t count = spokes.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (spokes[i].leaving == spokes[i + 1 == count ? 0 : i + 1].leaving) {
                return false;
            }
        }
        return true;
    }

    void Relink(const std::vector<int>& group) {
        Point at = P(group[0]);
        std::vector<Spoke> spokes;
        for (int node : group) {
            spokes.push_back({Minus(P(nodes[node].next), at), node, true});
            spokes.push_back({Minus(P(nodes[node].prev), at), node, false});
        }
        std::sort(spokes.begin(), spokes.end(), Before);
        std::size_t count = spokes.size();
        // Two rings may run along one edge in opposite directions (a union
        // leaves a hole touching its outer ring along an edge so): that pair
        // is linked into a spike, which Filter then drops. Other overlaps
        // have no clearly right pairing.
        for (std::size_t i = 0; i < count; ++i) {
            const Spoke& a = spokes[i];
            const Spoke& b = spokes[i + 1 == count ? 0 : i + 1];
            if (SameDirection(a.direction, b.direction) && !(a.leaving && !b.leaving)) {
                return;
            }
        }
        if (!Alternate(spokes)) {
            // The union's rounding can swing an edge past a nearly parallel
            // one by a grid unit; undone, the spokes may alternate again.
            for (std::size_t i = 0; i < count; ++i) {
                Spoke& a = spokes[i];
                Spoke& b = spokes[i + 1 == count ? 0 : i + 1];
                if (!a.leaving && b.leaving && NearlyAlong(a.direction, b.direction)) {
                    std::swap(a, b);
                }
            }
            if (!Alternate(spokes)) {
                return;  // rings crossing at the point: ear clipping cuts around it
            }
        }
        std::size_t offset = spokes[0].leaving ? 0 : 1;
        // Wedge w runs from a leaving spoke (to that node's next) to the next
        // arriving spoke (from that node's prev); node group[w] takes it.
        std::vector<std::pair<int, int>> wedges;  // (prev, next) of each wedge
        for (std::size_t i = 0; i < count; i += 2) {
            int leaving = spokes[(offset + i) % count].node;
            int arriving = spokes[(offset + i + 1) % count].node;
            wedges.emplace_back(nodes[arriving].prev, nodes[leaving].next);
        }
        for (std::size_t w = 0; w < wedges.size(); ++w) {
            int node = group[w];
            auto [prev, next] = wedges[w];
            nodes[node].prev = prev;
            nodes[node].next = next;
        }
        for (std::size_t w = 0; w < wedges.size(); ++w) {
            int node = group[w];
            nodes[nodes[node].prev].next = node;
            nodes[nodes[node].next].prev = node;
        }
    }

    // Splits the nodes into rings: those turning counter-clockwise are
    // outer rings, the others holes.
    void CollectRings(std::vector<int>& outers, std::vector<int>& holes) {
        std::vector<char> seen(nodes.size(), 0);
        for (int i = 0; i < int(nodes.size()); ++i) {
            if (nodes[i].removed || seen[i]) {
                continue;
            }
            __int128 twiceArea = 0;
            int p = i;
            do {
                seen[p] = 1;
                Point a = P(p);
                Point b = P(nodes[p].next);
                twiceArea += __int128(a.x) * b.y - __int128(a.y) * b.x;
                p = nodes[p].next;
            } while (p != i);
            if (twiceArea > 0) {
                outers.push_back(i);
                outerAreas.push_back(twiceArea);
            } else if (twiceArea < 0) {
                holes.push_back(i);
            }
        }
    }

    // A hole belongs to the smallest outer ring around it.
    std::vector<std::vector<int>> AssignHoles(const std::vector<int>& outers, const std::vector<int>& holes) {
        std::vector<std::vector<int>> holesOf(outers.size());
        for (int hole : holes) {
            int owner = outers.size() == 1 ? 0 : -1;
            for (std::size_t i = 0; outers.size() > 1 && i < outers.size(); ++i) {
                bool smaller = owner < 0 || outerAreas[i] < outerAreas[owner];
                if (smaller && WindingAroundMidpoint(outers[i], P(hole), P(nodes[hole].next)) != 0) {
                    owner = int(i);
                }
            }
            if (owner >= 0) {
                holesOf[owner].push_back(hole);
            } else {
                clean = false;
            }
        }
        return holesOf;
    }

    // Winding number of the ring through `start` around the midpoint of a and
    // b, on doubled coordinates so that the midpoint stays on the grid.
    int WindingAroundMidpoint(int start, Point a, Point b) const {
        const __int128 px = __int128(a.x) + b.x;
        const __int128 py = __int128(a.y) + b.y;
        int winding = 0;
        int p = start;
        do {
            Point q0 = P(p);
            Point q1 = P(nodes[p].next);
            __int128 x0 = __int128(q0.x) * 2;
            __int128 y0 = __int128(q0.y) * 2;
            __int128 x1 = __int128(q1.x) * 2;
            __int128 y1 = __int128(q1.y) * 2;
            __int128 side = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
            if (y0 <= py && py < y1 && side > 0) {
                ++winding;
            } else if (y1 <= py && py < y0 && side < 0) {
                --winding;
            }
            p = nodes[p].next;
        } while (p != start);
        return winding;
    }

    void Unlink(int i) {
        Node& node = nodes[i];
        nodes[node.prev].next = node.next;
        nodes[node.next].prev = node.prev;
        node.removed = true;
    }

    // Drops repeated points and corners that do not turn (straight runs and
    // zero-width spikes); neither changes the area. Returns a node left in
    // the ring, or -1 when fewer than three remain.
    int Filter(int start) {
        if (start < 0) {
            return -1;
        }
        int p = start;
        int end = start;
        while (true) {
            int a = nodes[p].prev;
            int c = nodes[p].next;
            if (a == c) {
                return -1;
            }
            if (P(p) == P(c) || PolygonMesh::Cross(P(a), P(p), P(c)) == 0) {
                Unlink(p);
                p = end = a;
                continue;
            }
            p = c;
            if (p == end) {
                return p;
            }
        }
    }

    // Holes join the outer ring in order of their rightmost point, right
    // first, so a hole's bridge never crosses a hole still unjoined.
    int BridgeHoles(int start, const std::vector<int>& holes) {
        std::vector<int> rightmost;
        for (int hole : holes) {
            int node = Filter(hole);
            if (node >= 0) {
                rightmost.push_back(RightmostNode(node));
            }
        }
        std::sort(rightmost.begin(), rightmost.end(), [&](int a, int b) {
            return P(a).x > P(b).x || (P(a).x == P(b).x && P(a).y < P(b).y);
        });
        for (int hole : rightmost) {
            int target = FindBridge(hole, start);
            if (target < 0) {
                // The union's rounding can push a hole's corner a grid unit
                // out through its outer ring, and the ray from there meets
                // the ring somewhere else entirely.
                std::tie(hole, target) = SearchBridge(hole, start);
            }
            if (target < 0) {
                clean = false;  // a hole outside its outer ring: left out
                continue;
            }
            start = Filter(Splice(target, hole));
            if (start < 0) {
                return -1;
            }
        }
        return start;
    }

    // A bridge from hole node h to outer node o meets no edge of either ring
    // and leaves both nodes on their inside.
    bool BridgeClear(int h, int o, int outerStart) const {
        Point ph = P(h);
        Point po = P(o);
        if (ph == po) {
            return NodeSees(o, Point{1, 0}) || NodeSees(h, Point{-1, 0});
        }
        if (!NodeSees(o, Minus(ph, po)) || !NodeSees(h, Minus(po, ph))) {
            return false;
        }
        auto clearOf = [&](int start) {
            int p = start;
            do {
                int q = nodes[p].next;
                bool touchesEnd = P(p) == ph || P(p) == po || P(q) == ph || P(q) == po;
                if (touchesEnd ? CrossesProperly(ph, po, P(p), P(q)) : SegmentsMeet(ph, po, P(p), P(q))) {
                    return false;
                }
                p = q;
            } while (p != start);
            return true;
        };
        return clearOf(outerStart) && clearOf(h);
    }

    // Tries hole nodes against the outer nodes nearest them. Returns (hole
    // node, outer node), or (-1, -1) after a bounded search.
    std::pair<int, int> SearchBridge(int hole, int outerStart) const {
        constexpr int HOLE_NODES = 64;
        constexpr std::size_t NEAREST = 32;
        std::vector<int> outer;
        int p = outerStart;
        do {
            outer.push_back(p);
            p = nodes[p].next;
        } while (p != outerStart);
        std::size_t tried = std::min(NEAREST, outer.size());
        int h = hole;
        for (int k = 0; k < HOLE_NODES; ++k) {
            Point ph = P(h);
            auto distance = [&](int o) {
                double dx = double(P(o).x - ph.x);
                double dy = double(P(o).y - ph.y);
                return dx * dx + dy * dy;
            };
            std::partial_sort(outer.begin(), outer.begin() + tried, outer.end(),
                              [&](int a, int b) { return distance(a) < distance(b); });
            for (std::size_t i = 0; i < tried; ++i) {
                if (BridgeClear(h, outer[i], outerStart)) {
                    return {h, outer[i]};
                }
            }
            h = nodes[h].next;
            if (h == hole) {
                break;
            }
        }
        return {-1, -1};
    }

    int RightmostNode(int start) const {
        int best = start;
        for (int p = nodes[start].next; p != start; p = nodes[p].next) {
            if (P(p).x > P(best).x || (P(p).x == P(best).x && P(p).y < P(best).y)) {
                best = p;
            }
        }
        return best;
    }

    bool NodeSees(int node, Point direction) const {
        const Node& n = nodes[node];
        return SectorContains(Minus(P(n.next), n.p), Minus(P(n.prev), n.p), direction);
    }

    // Several nodes can sit on one point (touching rings, earlier bridges);
    // the bridge must leave from the one whose inside faces the hole.
    int NodeFacing(int node, Point target, int ringStart) const {
        Point direction = Minus(target, P(node));
        if (NodeSees(node, direction)) {
            return node;
        }
        int p = ringStart;
        do {
            if (P(p) == P(node) && NodeSees(p, direction)) {
                return p;
            }
            p = nodes[p].next;
        } while (p != ringStart);
        return node;
    }

    // Casts a ray from the hole's rightmost point m towards +x, takes the
    // nearest edge it meets, and returns the outer node the bridge goes to:
    // the edge's right end, unless a node inside the triangle between m, the
    // hit and that end lies at a smaller angle to the ray (Eberly). Returns
    // -1 when that bridge would cross the rings after all.
    int FindBridge(int hole, int start) const {
        Point m = P(hole);
        int hit = -1;
        __int128 hitNum = 0;
        __int128 hitDen = 1;
        int p = start;
        do {
            Point a = P(p);
            Point b = P(nodes[p].next);
            // The ray leaves the inside through an edge running upwards.
            if (a.y <= m.y && m.y <= b.y && a.y < b.y) {
                __int128 den = b.y - a.y;
                __int128 num = __int128(a.x) * den + __int128(m.y - a.y) * (b.x - a.x);
                if (num >= __int128(m.x) * den && (hit < 0 || num * hitDen < hitNum * den)) {
                    hit = p;
                    hitNum = num;
                    hitDen = den;
                }
            }
            p = nodes[p].next;
        } while (p != start);
        if (hit < 0) {
            return -1;
        }
        int hitNext = nodes[hit].next;
        Point a = P(hit);
        Point b = P(hitNext);
        if (a.y == m.y && hitNum == __int128(a.x) * hitDen) {
            return NodeFacing(hit, m, start);
        }
        if (b.y == m.y && hitNum == __int128(b.x) * hitDen) {
            return NodeFacing(hitNext, m, start);
        }
        int candidate = b.x >= a.x ? hitNext : hit;
        if (hitNum == __int128(m.x) * hitDen) {
            return candidate;  // the hole touches the edge: bridge along it
        }
        int visible = NearestVisible(m, a, b, candidate, start);
        return BridgeClear(hole, visible, start) ? visible : -1;
    }

    int NearestVisible(Point m, Point edgeA, Point edgeB, int candidate, int start) const {
        Point c = P(candidate);
        int best = candidate;
        __int128 bestRise = std::llabs(c.y - m.y);
        __int128 bestRun = c.x - m.x;
        int p = start;
        do {
            Point r = P(p);
            if (p == candidate) {
                // already the default
            } else if (r == m) {
                if (NodeSees(p, Point{1, 0})) {
                    return p;  // the hole touches the outer ring at m
                }
            } else if (InBridgeTriangle(m, c, edgeA, edgeB, r) && r.x > m.x && NodeSees(p, Minus(m, r))) {
                __int128 rise = std::llabs(r.y - m.y);
                __int128 run = r.x - m.x;
                if (rise * bestRun < bestRise * run || (rise * bestRun == bestRise * run && run < bestRun)) {
                    best = p;
                    bestRise = rise;
                    bestRun = run;
                }
            }
            p = nodes[p].next;
        } while (p != start);
        return NodeFacing(best, m, start);
    }

    // The closed triangle of m, the ray's hit on edge ab, and c, an end of ab.
    static bool InBridgeTriangle(Point m, Point c, Point a, Point b, Point r) {
        if (PolygonMesh::Cross(a, b, r) < 0) {
            return false;
        }
        if (c.y > m.y) {
            return r.y >= m.y && PolygonMesh::Cross(m, c, r) <= 0;
        }
        return r.y <= m.y && PolygonMesh::Cross(m, c, r) >= 0;
    }

    // Joins hole node h to outer node o with a two-way bridge: o, h, the
    // hole, a copy of h, a copy of o, the rest of the outer ring.
    int Splice(int o, int h) {
        int o2 = int(nodes.size());
        nodes.push_back(nodes[o]);
        int h2 = int(nodes.size());
        nodes.push_back(nodes[h]);
        int oNext = nodes[o].next;
        int hPrev = nodes[h].prev;
        nodes[o].next = h;
        nodes[h].prev = o;
        nodes[o2].next = oNext;
        nodes[oNext].prev = o2;
        nodes[h2].next = o2;
        nodes[o2].prev = h2;
        nodes[hPrev].next = h2;
        nodes[h2].prev = hPrev;
        return h2;
    }

    // --- The grid of nodes that can spoil an ear -------------------------

    // Only reflex and straight corners can lie alone inside a candidate ear,
    // and a corner never turns reflex as ears go, so the grid keeps those
    // plus every node that shares its point with another. Removed nodes are
    // skipped when met.
    void BuildGrid(int start) {
        std::vector<int> ring;
        std::int64_t maxX = INT64_MIN;
        std::int64_t maxY = INT64_MIN;
        originX = originY = INT64_MAX;
        double length = 0.0;
        int p = start;
        do {
            ring.push_back(p);
            originX = std::min(originX, P(p).x);
            originY = std::min(originY, P(p).y);
            maxX = std::max(maxX, P(p).x);
            maxY = std::max(maxY, P(p).y);
            Point e = Minus(P(nodes[p].next), P(p));
            length += double(std::max(std::llabs(e.x), std::llabs(e.y)));
            p = nodes[p].next;
        } while (p != start);
        int n = int(ring.size());
        cellSize = std::max<std::int64_t>(1, std::int64_t(2.0 * length / n));
        bucketMask = std::bit_ceil(std::uint32_t(2 * n)) - 1;

        bucketStart.assign(bucketMask + 2, 0);
        for (int node : ring) {
            ++bucketStart[BucketOf(P(node)) + 1];
        }
        for (std::size_t b = 1; b < bucketStart.size(); ++b) {
            bucketStart[b] += bucketStart[b - 1];
        }
        entries.resize(n);
        std::vector<int> fill(bucketStart.begin(), bucketStart.end() - 1);
        for (int node : ring) {
            entries[fill[BucketOf(P(node))]++] = node;
        }
        KeepSpoilers();
    }

    void KeepSpoilers() {
        std::vector<char> shared(nodes.size(), 0);
        bucketEnd.assign(bucketMask + 1, 0);
        int kept = 0;
        for (std::uint32_t b = 0; b <= bucketMask; ++b) {
            int begin = bucketStart[b];
            int end = bucketStart[b + 1];
            for (int i = begin; i < end; ++i) {
                for (int j = i + 1; j < end; ++j) {
                    if (P(entries[i]) == P(entries[j])) {
                        shared[entries[i]] = shared[entries[j]] = 1;
                    }
                }
            }
            bucketStart[b] = kept;
            for (int i = begin; i < end; ++i) {
                int node = entries[i];
                const Node& n = nodes[node];
                if (shared[node] || PolygonMesh::Cross(P(n.prev), n.p, P(n.next)) <= 0) {
                    entries[kept++] = node;
                }
            }
            bucketEnd[b] = kept;
        }
        bucketStart[bucketMask + 1] = kept;
        entries.resize(kept);
    }

    std::int64_t CellX(std::int64_t x) const { return (x - originX) / cellSize; }
    std::int64_t CellY(std::int64_t y) const { return (y - originY) / cellSize; }

    std::uint32_t Bucket(std::int64_t cx, std::int64_t cy) const {
        auto h = std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy) * 0xC2B2AE3D27D4EB4Full;
        return std::uint32_t(h >> 32) & bucketMask;
    }

    std::uint32_t BucketOf(Point p) const { return Bucket(CellX(p.x), CellY(p.y)); }

    // --- Ears --------------------------------------------------------------

    bool IsEar(int b) const {
        int a = nodes[b].prev;
        int c = nodes[b].next;
        Point pa = P(a);
        Point pb = P(b);
        Point pc = P(c);
        if (PolygonMesh::Cross(pa, pb, pc) <= 0) {
            return false;
        }
        // The diagonal must leave both ends on their inside.
        if (InsideAngle(Minus(pb, pa), Minus(pc, pa), Minus(P(nodes[a].prev), pa)) ||
            InsideAngle(Minus(pa, pc), Minus(pb, pc), Minus(P(nodes[c].next), pc))) {
            return false;
        }
        Point lo{std::min({pa.x, pb.x, pc.x}), std::min({pa.y, pb.y, pc.y})};
        Point hi{std::max({pa.x, pb.x, pc.x}), std::max({pa.y, pb.y, pc.y})};
        auto spoils = [&](int r) { return Spoils(r, a, b, c, lo, hi); };
        std::int64_t x0 = CellX(lo.x);
        std::int64_t x1 = CellX(hi.x);
        std::int64_t y0 = CellY(lo.y);
        std::int64_t y1 = CellY(hi.y);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(entries.size())) {
            return std::none_of(entries.begin(), entries.end(), spoils);
        }
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            for (std::int64_t cx = x0; cx <= x1; ++cx) {
                std::uint32_t bucket = Bucket(cx, cy);
                for (int i = bucketStart[bucket]; i < bucketEnd[bucket]; ++i) {
                    if (spoils(entries[i])) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    bool Spoils(int r, int a, int b, int c, Point lo, Point hi) const {
        const Node& n = nodes[r];
        if (n.removed || r == a || r == b || r == c) {
            return false;
        }
        Point p = n.p;
        if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) {
            return false;
        }
        Point pa = P(a);
        Point pb = P(b);
        Point pc = P(c);
        if (p == pa) {
            return CornerTaken(r, pa, pb, pc);
        }
        if (p == pb) {
            return CornerTaken(r, pb, pc, pa);
        }
        if (p == pc) {
            return CornerTaken(r, pc, pa, pb);
        }
        if (PolygonMesh::Cross(P(n.prev), p, P(n.next)) > 0) {
            return false;
        }
        return PolygonMesh::Cross(pa, pb, p) >= 0 && PolygonMesh::Cross(pb, pc, p) >= 0 &&
               PolygonMesh::Cross(pc, pa, p) >= 0;
    }

    // Node r sits on the ear's corner `at` (whose sides run to `first` and
    // then `second`, counter-clockwise). The ear is spoiled when an edge of r
    // runs into that corner or r's own inside overlaps it.
    bool CornerTaken(int r, Point at, Point first, Point second) const {
        Point u = Minus(first, at);
        Point v = Minus(second, at);
        Point toNext = Minus(P(nodes[r].next), at);
        Point toPrev = Minus(P(nodes[r].prev), at);
        return InsideAngle(u, v, toNext) || InsideAngle(u, v, toPrev) ||
               SectorContains(toNext, toPrev, Point{u.x + v.x, u.y + v.y});
    }

    void Emit(int a, int b, int c) {
        mesh.triangles.push_back({nodes[a].vertex, nodes[b].vertex, nodes[c].vertex});
    }

    int CountRing(int start) const {
        int count = 1;
        for (int p = nodes[start].next; p != start; p = nodes[p].next) {
            ++count;
        }
        return count;
    }

    // Twice the ear's area over its longest side squared: small for slivers.
    double Shape(int b) const {
        Point pa = P(nodes[b].prev);
        Point pb = P(b);
        Point pc = P(nodes[b].next);
        auto sqr = [](Point u, Point v) {
            double dx = double(u.x - v.x);
            double dy = double(u.y - v.y);
            return dx * dx + dy * dy;
        };
        double longest = std::max({sqr(pa, pb), sqr(pb, pc), sqr(pc, pa)});
        return double(PolygonMesh::Cross(pa, pb, pc)) / longest;
    }

    // Tests the corner afresh and, if it is an ear, offers it by its shape.
    // The version tells an offer made before the corner's neighbours changed.
    void Offer(int node) {
        int version = ++nodes[node].version;
        if (IsEar(node)) {
            ears.push_back({Shape(node), node, version});
            std::push_heap(ears.begin(), ears.end());
        }
    }

    void OfferRing(int start) {
        int p = start;
        do {
            Offer(p);
            p = nodes[p].next;
        } while (p != start);
    }

    // Cuts the best-shaped ear first, so that a band is cut across rather
    // than shaved into slivers along its sides, which later merge badly. An
    // ear's cut changes only the ear test of its two neighbours, which are
    // offered again; when no ear is on offer a full pass catches anything
    // missed, then a pass after filtering, and as a last resort the smallest
    // convex corner is cut untested.
    void Clip(int start) {
        ears.clear();
        BuildGrid(start);
        OfferRing(start);
        int alive = CountRing(start);
        int live = start;
        int stuck = 0;
        while (alive > 3) {
            if (ears.empty()) {
                if (!Unstick(live, alive, stuck)) {
                    return;
                }
                continue;
            }
            std::pop_heap(ears.begin(), ears.end());
            Ear ear = ears.back();
            ears.pop_back();
            int b = ear.node;
            if (nodes[b].removed || nodes[b].version != ear.version || !IsEar(b)) {
                continue;
            }
            int a = nodes[b].prev;
            int c = nodes[b].next;
            Emit(a, b, c);
            Unlink(b);
            --alive;
            live = a;
            stuck = 0;
            Offer(a);
            Offer(c);
        }
        int a = nodes[live].prev;
        int c = nodes[live].next;
        if (alive == 3 && PolygonMesh::Cross(P(a), P(live), P(c)) > 0) {
            Emit(a, live, c);
        }
        nodes[a].removed = nodes[live].removed = nodes[c].removed = true;
    }

    // Returns false when the ring is done with, or handed on in two halves.
    bool Unstick(int& live, int& alive, int& stuck) {
        ++stuck;
        if (stuck == 1) {
            OfferRing(live);
            return true;
        }
        if (stuck == 2) {
            live = Filter(live);
            if (live < 0) {
                return false;
            }
            alive = CountRing(live);
            BuildGrid(live);
            OfferRing(live);
            return true;
        }
        // Stuck: the rest is not simple. Only the union's rounding of
        // crossing points leaves that behind, a few grid units across. A
        // diagonal that cuts the ring cleanly in two leaves the fault in one
        // half, ever smaller; there the smallest convex corner is cut
        // untested, so any overlap stays as small.
        if (SplitAcross(live)) {
            return false;
        }
        int smallest = -1;
        std::int64_t smallestArea = INT64_MAX;
        int p = live;
        do {
            std::int64_t area = PolygonMesh::Cross(P(nodes[p].prev), P(p), P(nodes[p].next));
            if (area > 0 && area < smallestArea) {
                smallest = p;
                smallestArea = area;
            }
            p = nodes[p].next;
        } while (p != live);
        if (smallest < 0) {
            return false;  // nothing convex is left: the rest has no area
        }
        int a = nodes[smallest].prev;
        int c = nodes[smallest].next;
        Emit(a, smallest, c);
        Unlink(smallest);
        --alive;
        live = a;
        clean = false;
        stuck = 0;
        Offer(a);
        Offer(c);
        return true;
    }

    // Finds a diagonal between two corners that lies inside the ring and
    // meets none of its edges, cuts the ring along it and clips both
    // halves. Costs up to the cube of the ring's size, on stuck rings only.
    bool SplitAcross(int start) {
        int a = start;
        do {
            for (int b = nodes[nodes[a].next].next; b != nodes[a].prev; b = nodes[b].next) {
                if (IsDiagonal(a, b)) {
                    int b2 = Splice(a, b);
                    int first = Filter(a);
                    int second = Filter(b2);
                    if (first >= 0) {
                        Clip(first);
                    }
                    if (second >= 0) {
                        Clip(second);
                    }
                    return true;
                }
            }
            a = nodes[a].next;
        } while (a != start);
        return false;
    }

    bool IsDiagonal(int a, int b) const {
        Point pa = P(a);
        Point pb = P(b);
        if (pa == pb || !NodeSees(a, Minus(pb, pa)) || !NodeSees(b, Minus(pa, pb))) {
            return false;
        }
        int p = a;
        do {
            int q = nodes[p].next;
            bool touchesEnd = P(p) == pa || P(p) == pb || P(q) == pa || P(q) == pb;
            if (touchesEnd ? CrossesProperly(pa, pb, P(p), P(q)) : SegmentsMeet(pa, pb, P(p), P(q))) {
                return false;
            }
            p = q;
        } while (p != a);
        return WindingAroundMidpoint(a, pa, pb) != 0;
    }

    static int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

    static bool CrossesProperly(Point a, Point b, Point c, Point d) {
        return Sign(PolygonMesh::Cross(a, b, c)) * Sign(PolygonMesh::Cross(a, b, d)) < 0 &&
               Sign(PolygonMesh::Cross(c, d, a)) * Sign(PolygonMesh::Cross(c, d, b)) < 0;
    }

    // Closed segments ab and cd share a point.
    static bool SegmentsMeet(Point a, Point b, Point c, Point d) {
        if (CrossesProperly(a, b, c, d)) {
            return true;
        }
        auto onSegment = [](Point s, Point t, Point p) {
            return PolygonMesh::Cross(s, t, p) == 0 && std::min(s.x, t.x) <= p.x && p.x <= std::max(s.x, t.x) &&
                   std::min(s.y, t.y) <= p.y && p.y <= std::max(s.y, t.y);
        };
        return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
    }

    struct Ear {
        double shape;
        int node;
        int version;
        bool operator<(const Ear& other) const { return shape < other.shape; }
    };

    PolygonMesh& mesh;
    std::vector<Node> nodes;
    std::vector<__int128> outerAreas;  // twice the area of each outer ring, in CollectRings order
    std::vector<Ear> ears;  // a heap, best shape on top
    bool clean = true;

    std::int64_t originX = 0;
    std::int64_t originY = 0;
    std::int64_t cellSize = 1;
    std::uint32_t bucketMask = 0;
    std::vector<int> bucketStart;
    std::vector<int> bucketEnd;
    std::vector<int> entries;
};

}  // namespace

bool PolygonTriangulator::Triangulate(const std::vector<std::vector<PolygonMesh::Point>>& rings, PolygonMesh& mesh) {
    return EarClipper(mesh).Run(rings);
}

}  // namespace inkloop::platform
