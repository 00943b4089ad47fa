/*
 * Turns a set of rings into triangles appended to the mesh. The rings are repaired and relinked
 * first, then sorted into outer rings and holes by the sign of their area, and each outer ring is
 * bridged to its holes and clipped on its own. Sorting has to wait for the relinking, which can
 * split or join rings. A problem with one ring or hole makes the result false but does not stop
 * the others.
 */
#include "platform/physics/PolygonTriangulator.h"

#include "platform/physics/PolygonBridges.h"
#include "platform/physics/PolygonEars.h"
#include "platform/physics/PolygonPinches.h"
#include "platform/physics/PolygonRepair.h"
#include "platform/physics/PolygonRings.h"

namespace inkloop::platform {

namespace {

struct Ring {
    int start;
    __int128 twiceArea;
};

// Splits the nodes into rings: those turning counter-clockwise are outer
// rings, the others holes.
void CollectRings(const PolygonRings& rings, std::vector<Ring>& outers, std::vector<Ring>& holes) {
    std::vector<char> seen(rings.nodes.size(), 0);
    for (int i = 0; i < int(rings.nodes.size()); ++i) {
        if (rings.nodes[i].removed || seen[i]) {
            continue;
        }
        __int128 twiceArea = 0;
        int p = i;
        do {
            seen[p] = 1;
            PolygonMesh::Point a = rings.P(p);
            PolygonMesh::Point b = rings.P(rings.Next(p));
            // Shoelace sum: a 4 by 3 rectangle run counter-clockwise from the origin gives 0 + 12
            // + 12 + 0 = 24, twice its area. A sum of zero puts the ring in neither list.
            twiceArea += __int128(a.x) * b.y - __int128(a.y) * b.x;
            p = rings.Next(p);
        } while (p != i);
        if (twiceArea > 0) {
            outers.push_back({i, twiceArea});
        } else if (twiceArea < 0) {
            holes.push_back({i, twiceArea});
        }
    }
}

// A hole belongs to the smallest outer ring around it. Returns each outer
// ring's holes; `clean` is cleared for a hole inside none.
std::vector<std::vector<int>> AssignHoles(const PolygonRings& rings, const std::vector<Ring>& outers,
                                          const std::vector<Ring>& holes, bool& clean) {
    std::vector<std::vector<int>> holesOf(outers.size());
    for (const Ring& hole : holes) {
        // A single outer ring takes every hole without a containment test.
        int owner = outers.size() == 1 ? 0 : -1;
        for (std::size_t i = 0; outers.size() > 1 && i < outers.size(); ++i) {
            bool smaller = owner < 0 || outers[i].twiceArea < outers[owner].twiceArea;
            PolygonMesh::Point a = rings.P(hole.start);
            PolygonMesh::Point b = rings.P(rings.Next(hole.start));
            // Tests an edge's midpoint because a hole's corner may lie on the outer ring where the
            // two touch. With outer rings of twice the area 200 and 50 both around the hole, the
            // one of 50 wins in either order.
            if (smaller && rings.WindingAroundMidpoint(outers[i].start, a, b) != 0) {
                owner = int(i);
            }
        }
        if (owner >= 0) {
            holesOf[owner].push_back(hole.start);
        } else {
            clean = false;
        }
    }
    return holesOf;
}

}  // namespace

bool PolygonTriangulator::Triangulate(const std::vector<std::vector<PolygonMesh::Point>>& input, PolygonMesh& mesh) {
    PolygonRings rings(mesh);
    for (const auto& ring : input) {
        rings.AddRing(ring);
    }
    // Repair moves points and so changes edge directions, which Relink sorts by; it therefore runs
    // first.
    PolygonRepair::PullBackPokingCorners(rings);
    PolygonPinches::Relink(rings);
    std::vector<Ring> outers;
    std::vector<Ring> holes;
    CollectRings(rings, outers, holes);
    bool clean = true;
    std::vector<std::vector<int>> holesOf = AssignHoles(rings, outers, holes, clean);
    PolygonEars ears(rings);
    for (std::size_t i = 0; i < outers.size(); ++i) {
        // Filter may unlink the stored start node, so only the node it returns can be used from
        // here on.
        int start = rings.Filter(outers[i].start);
        if (start >= 0) {
            start = PolygonBridges::Join(rings, start, holesOf[i], clean);
        }
        if (start >= 0) {
            // Clip stands left of && so that it still runs after an earlier ring has cleared
            // `clean`.
            clean = ears.Clip(start) && clean;
        }
    }
    return clean;
}

}  // namespace inkloop::platform
