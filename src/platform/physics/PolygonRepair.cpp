#include "platform/physics/PolygonRepair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/physics/PolygonSegments.h"

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;
using Segment = PolygonSegments::Segment;

constexpr double POKE = 3.0;  // grid units
constexpr int PASSES = 4;

double Length(const PolygonRings& rings, int node) {
    Point d = PolygonRings::Minus(rings.P(rings.Next(node)), rings.P(node));
    return std::hypot(double(d.x), double(d.y));
}

// Of the four ends of two crossing edges, the one nearest the other edge's
// line, if it is within POKE; else -1.
int PokingCorner(const Segment& e, const Segment& f) {
    auto depth = [](Point p, Point a, Point b) {
        double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
        return std::abs(double(PolygonMesh::Cross(a, b, p))) / length;
    };
    std::array<std::pair<double, int>, 4> ends{{{depth(e.a, f.a, f.b), e.idA},
                                               {depth(e.b, f.a, f.b), e.idB},
                                               {depth(f.a, e.a, e.b), f.idA},
                                               {depth(f.b, e.a, e.b), f.idB}}};
    auto nearest = *std::min_element(ends.begin(), ends.end());
    return nearest.first <= POKE ? nearest.second : -1;
}

// Moves the corner towards the middle of its neighbours until it lies on
// their side of the line through a and b.
void PullBack(PolygonRings& rings, int corner, Point a, Point b) {
    Point at = rings.P(corner);
    Point prev = rings.P(rings.Prev(corner));
    Point next = rings.P(rings.Next(corner));
    int side = PolygonMesh::Sign(PolygonMesh::Cross(a, b, prev));
    if (side == 0 || side != PolygonMesh::Sign(PolygonMesh::Cross(a, b, next)) ||
        PolygonMesh::Sign(PolygonMesh::Cross(a, b, at)) == side) {
        return;  // no clear inside to pull back to, or no longer poking
    }
    double dx = 0.5 * double(prev.x + next.x) - double(at.x);
    double dy = 0.5 * double(prev.y + next.y) - double(at.y);
    double length = std::hypot(dx, dy);
    for (double step = 1.0; step <= 16.0 && step < length; step *= 2.0) {
        Point moved{at.x + std::llround(dx / length * step), at.y + std::llround(dy / length * step)};
        if (PolygonMesh::Sign(PolygonMesh::Cross(a, b, moved)) == side && !(moved == prev) && !(moved == next)) {
            rings.Move(corner, moved);
            return;
        }
    }
}

// Two edges one short edge apart that cross: the short edge from `node`
// runs backwards, and turning it round takes the twist out.
void Untwist(PolygonRings& rings, int node) {
    PolygonRings::Node& a = rings.nodes[node];
    PolygonRings::Node& b = rings.nodes[a.next];
    if (a.removed || b.removed || !PolygonMesh::CrossesProperly(rings.P(a.prev), a.p, b.p, rings.P(b.next))) {
        return;
    }
    std::swap(a.p, b.p);
    std::swap(a.vertex, b.vertex);
}

}  // namespace

void PolygonRepair::PullBackPokingCorners(PolygonRings& rings) {
    for (int pass = 0; pass < PASSES; ++pass) {
        std::vector<Segment> edges;
        for (int i = 0; i < int(rings.nodes.size()); ++i) {
            if (!rings.nodes[i].removed) {
                edges.push_back({rings.P(i), rings.P(rings.Next(i)), i, rings.Next(i)});
            }
        }
        std::vector<std::pair<int, Segment>> poking;  // the corner and the edge it pokes through
        std::vector<int> twisted;                     // first node of a short edge turned back
        PolygonSegments::FindMeetings(edges, [&](int s, int t) {
            const Segment& e = edges[s];
            const Segment& f = edges[t];
            if (!PolygonMesh::CrossesProperly(e.a, e.b, f.a, f.b)) {
                return true;
            }
            int middle = rings.Next(e.idB) == f.idA ? e.idB : (rings.Next(f.idB) == e.idA ? f.idB : -1);
            if (middle >= 0 && Length(rings, middle) <= POKE) {
                twisted.push_back(middle);
            } else if (int corner = PokingCorner(e, f); corner >= 0) {
                bool onE = corner == e.idA || corner == e.idB;
                poking.emplace_back(corner, onE ? f : e);
            }
            return true;
        });
        if (poking.empty() && twisted.empty()) {
            return;
        }
        for (const auto& [corner, edge] : poking) {
            PullBack(rings, corner, edge.a, edge.b);
        }
        for (int node : twisted) {
            Untwist(rings, node);
        }
    }
}

}  // namespace inkloop::platform
