/*
 * Each ring is a circular list of indices into one shared node array, so every edit is a matter of
 * rewriting prev and next. AddRing fills the array and the mesh points side by side. Filter,
 * FilterAround and Splice then rewire the links, while the sector and winding tests read whatever
 * links stand at that moment. Nodes of a linked ring are flagged when dropped, not erased, so
 * indices held elsewhere keep their meaning.
 */
#include "platform/physics/PolygonRings.h"

namespace inkloop::platform {

void PolygonRings::AddRing(const std::vector<Point>& ring) {
    int first = int(nodes.size());
    for (Point p : ring) {
        // The size check keeps the comparison within this ring, as the previous ring may end on
        // the same point.
        if (int(nodes.size()) > first && nodes.back().p == p) {
            continue;
        }
        Node node;
        node.p = p;
        node.vertex = int(mesh.points.size());
        mesh.points.push_back(p);
        nodes.push_back(node);
    }
    // Input that closes itself by repeating its first point, as in A B C A, ends up with three
    // nodes. Node and mesh point go together to keep the vertex indices in step.
    while (int(nodes.size()) > first + 1 && nodes.back().p == nodes[first].p) {
        nodes.pop_back();
        mesh.points.pop_back();
    }
    int n = int(nodes.size()) - first;
    if (n < 3) {
        // These nodes keep links of -1, so loops over all nodes must check `removed` before
        // following a link.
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

int PolygonRings::CountRing(int start) const {
    int count = 1;
    for (int p = nodes[start].next; p != start; p = nodes[p].next) {
        ++count;
    }
    return count;
}

void PolygonRings::Unlink(int node) {
    Node& n = nodes[node];
    nodes[n.prev].next = n.next;
    nodes[n.next].prev = n.prev;
    n.removed = true;
}

// Copies made by Splice share the vertex but hold their own point, so moves belong before
// bridging.
void PolygonRings::Move(int node, Point p) {
    nodes[node].p = p;
    mesh.points[nodes[node].vertex] = p;
}

int PolygonRings::Filter(int start) {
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
            // Losing p changes the corner at a, so the walk steps back and must complete a whole
            // lap from there without another removal.
            p = end = a;
            continue;
        }
        p = c;
        if (p == end) {
            return p;
        }
    }
}

int PolygonRings::FilterAround(int node) {
    for (int checks = 0; checks < 8; ++checks) {
        int a = nodes[node].prev;
        int c = nodes[node].next;
        if (a == c) {
            return -1;
        }
        if (P(node) == P(c) || PolygonMesh::Cross(P(a), P(node), P(c)) == 0) {
            Unlink(node);
            node = a;
            continue;
        }
        if (P(c) == P(nodes[c].next) || PolygonMesh::Cross(P(node), P(c), P(nodes[c].next)) == 0) {
            // Stepping onto c lets the next check unlink it and come back.
            node = c;
            continue;
        }
        return node;
    }
    return Filter(node);
}

// With rings o A B and h C D the result is o h C D h2 o2 A B: 3 + 3 nodes plus two copies.
int PolygonRings::Splice(int o, int h) {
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

bool PolygonRings::SectorContains(Point u, Point v, Point d) {
    std::int64_t turn = Cross(u, v);
    if (turn > 0) {
        return Cross(u, d) > 0 && Cross(d, v) > 0;
    }
    // At a reflex corner being left of either edge is enough. For u = (0,1), v = (1,0) the turn is
    // -1, and d = (-1,0) is inside because Cross(u, d) = 1.
    if (turn < 0) {
        return Cross(u, d) > 0 || Cross(d, v) > 0;
    }
    return Dot(u, v) < 0 && Cross(u, d) > 0;  // a straight corner; a spike has no inside
}

bool PolygonRings::Sees(int node, Point direction) const {
    const Node& n = nodes[node];
    return SectorContains(Minus(P(n.next), n.p), Minus(P(n.prev), n.p), direction);
}

int PolygonRings::NodeFacing(int node, Point target, int ringStart) const {
    Point direction = Minus(target, P(node));
    if (Sees(node, direction)) {
        return node;
    }
    int p = ringStart;
    do {
        if (P(p) == P(node) && Sees(p, direction)) {
            return p;
        }
        p = nodes[p].next;
    } while (p != ringStart);
    // No node on this point sees the target, so the result alone does not prove visibility.
    return node;
}

// On doubled coordinates, so that the midpoint stays on the grid.
int PolygonRings::WindingAroundMidpoint(int start, Point a, Point b) const {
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
        // Counts edges crossing a ray towards +x. The half-open height range counts a corner level
        // with the midpoint once when the ring passes through it, not once for each of its two
        // edges.
        if (y0 <= py && py < y1 && side > 0) {
            ++winding;
        } else if (y1 <= py && py < y0 && side < 0) {
            --winding;
        }
        p = nodes[p].next;
    } while (p != start);
    return winding;
}

void PolygonRings::Emit(int a, int b, int c) {
    mesh.triangles.push_back({nodes[a].vertex, nodes[b].vertex, nodes[c].vertex});
}

}  // namespace inkloop::platform
