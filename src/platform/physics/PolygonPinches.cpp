#include "platform/physics/PolygonPinches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;
using Rings = PolygonRings;

std::uint32_t HashPoint(Point p) {
    auto h = std::uint64_t(p.x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(p.y) * 0xC2B2AE3D27D4EB4Full;
    return std::uint32_t(h >> 32);
}

// The nodes of each point that more than one node shares.
std::vector<std::vector<int>> SharedPointGroups(const Rings& rings) {
    int n = int(rings.nodes.size());
    std::uint32_t mask = std::bit_ceil(std::uint32_t(2 * n + 2)) - 1;
    std::vector<int> first(mask + 1, -1);  // slot -> first node with that point
    std::vector<int> sameNext(n, -1);      // chain of nodes on one point
    std::vector<int> heads;
    for (int i = 0; i < n; ++i) {
        if (rings.nodes[i].removed) {
            continue;
        }
        std::uint32_t slot = HashPoint(rings.P(i)) & mask;
        while (first[slot] >= 0 && !(rings.P(first[slot]) == rings.P(i))) {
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
        std::vector<int>& group = groups.emplace_back();
        for (int i = head; i >= 0; i = sameNext[i]) {
            group.push_back(i);
        }
    }
    return groups;
}

struct Spoke {
    Point direction;
    int node;
    bool leaving;
};

bool UpperHalf(Point d) { return d.y > 0 || (d.y == 0 && d.x > 0); }

// Counter-clockwise from the +x axis; along one direction the leaving spoke
// comes first.
bool Before(const Spoke& a, const Spoke& b) {
    bool ua = UpperHalf(a.direction);
    bool ub = UpperHalf(b.direction);
    if (ua != ub) {
        return ua;
    }
    std::int64_t turn = Rings::Cross(a.direction, b.direction);
    return turn > 0 || (turn == 0 && a.leaving && !b.leaving);
}

bool SameDirection(Point a, Point b) { return Rings::Cross(a, b) == 0 && Rings::Dot(a, b) > 0; }

// Within rounding of one direction: the shorter's end within two grid units
// of the longer's line.
bool NearlyAlong(Point a, Point b) {
    if (Rings::Dot(a, b) <= 0) {
        return false;
    }
    double cross = std::abs(double(Rings::Cross(a, b)));
    double longer = std::sqrt(double(std::max(Rings::Dot(a, a), Rings::Dot(b, b))));
    return cross <= 2.0 * longer;
}

// Whether leaving and arriving spokes take turns around the point.
bool Alternate(const std::vector<Spoke>& spokes) {
    std::size_t count = spokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (spokes[i].leaving == spokes[i + 1 == count ? 0 : i + 1].leaving) {
            return false;
        }
    }
    return true;
}

// The spokes around the point in order, or none when no pairing is clearly
// right.
std::vector<Spoke> OrderedSpokes(const Rings& rings, const std::vector<int>& group) {
    Point at = rings.P(group[0]);
    std::vector<Spoke> spokes;
    for (int node : group) {
        spokes.push_back({Rings::Minus(rings.P(rings.Next(node)), at), node, true});
        spokes.push_back({Rings::Minus(rings.P(rings.Prev(node)), at), node, false});
    }
    std::sort(spokes.begin(), spokes.end(), Before);
    std::size_t count = spokes.size();
    // Two rings may run along one edge in opposite directions (a union
    // leaves a hole touching its outer ring along an edge so): that pair is
    // linked into a spike, which Filter then drops. Other overlaps have no
    // clearly right pairing.
    for (std::size_t i = 0; i < count; ++i) {
        const Spoke& a = spokes[i];
        const Spoke& b = spokes[i + 1 == count ? 0 : i + 1];
        if (SameDirection(a.direction, b.direction) && !(a.leaving && !b.leaving)) {
            return {};
        }
    }
    if (Alternate(spokes)) {
        return spokes;
    }
    // The union's rounding can swing an edge past a nearly parallel one by a
    // grid unit; undone, the spokes may alternate again.
    for (std::size_t i = 0; i < count; ++i) {
        Spoke& a = spokes[i];
        Spoke& b = spokes[i + 1 == count ? 0 : i + 1];
        if (!a.leaving && b.leaving && NearlyAlong(a.direction, b.direction)) {
            std::swap(a, b);
        }
    }
    return Alternate(spokes) ? spokes : std::vector<Spoke>{};
}

void RelinkGroup(Rings& rings, const std::vector<int>& group) {
    std::vector<Spoke> spokes = OrderedSpokes(rings, group);
    if (spokes.empty()) {
        return;  // rings crossing at the point: ear clipping cuts around it
    }
    std::size_t count = spokes.size();
    std::size_t offset = spokes[0].leaving ? 0 : 1;
    // Wedge w runs from a leaving spoke (to that node's next) to the next
    // arriving spoke (from that node's prev); node group[w] takes it.
    std::vector<std::pair<int, int>> wedges;  // (prev, next) of each wedge
    for (std::size_t i = 0; i < count; i += 2) {
        int leaving = spokes[(offset + i) % count].node;
        int arriving = spokes[(offset + i + 1) % count].node;
        wedges.emplace_back(rings.Prev(arriving), rings.Next(leaving));
    }
    for (std::size_t w = 0; w < wedges.size(); ++w) {
        rings.nodes[group[w]].prev = wedges[w].first;
        rings.nodes[group[w]].next = wedges[w].second;
    }
    for (int node : group) {
        rings.nodes[rings.Prev(node)].next = node;
        rings.nodes[rings.Next(node)].prev = node;
    }
}

}  // namespace

void PolygonPinches::Relink(PolygonRings& rings) {
    for (const std::vector<int>& group : SharedPointGroups(rings)) {
        RelinkGroup(rings, group);
    }
}

}  // namespace inkloop::platform
