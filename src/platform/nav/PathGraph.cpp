#include "platform/nav/PathGraph.h"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "platform/core/ContentLimits.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"

namespace inkloop::platform {

namespace {

WorldBounds ToWorldBounds(const NavBounds& b) { return {{b.minX, b.minY}, {b.maxX, b.maxY}}; }

}  // namespace

PathGraph::PathGraph(PhysicsWorld& physicsWorld, NavSettings navSettings)
    : physics(physicsWorld), settings(std::move(navSettings)) {}

PathGraph::~PathGraph() = default;

void PathGraph::SetVisibleWorld(const NavBounds& visibleWorld) {
    graph.emplace(settings.GraphBounds(visibleWorld),
                  settings.SpacingWithin(visibleWorld, ContentLimits::Current().maxNavNodes));
    // The layers are defined by the time anyone knows the visible world; the mask
    // is made here once rather than from its names at every gathering.
    navMask = 0;
    for (const std::string& name : settings.navMask) {
        const int layer = Layers::NameToLayer(name);
        if (layer >= 0) {
            navMask |= 1u << static_cast<unsigned>(layer);
        }
    }
    scanPending = true;
}

void PathGraph::Scan() {
    if (!graph) {
        return;
    }
    scanPending = false;
    ForgetGonePolygons();
    GatherBlockers(graph->GridBounds());
    graph->Scan(blockers);
    ++scanCount;
}

void PathGraph::ScanAsync() {
    if (graph) {
        scanPending = true;
    }
}

void PathGraph::UpdateBounds(const NavBounds& bounds) {
    if (!graph) {
        return;
    }
    // The nodes re-evaluated are those whose circle reaches into the bounds, so the
    // blockers must reach as far.
    GatherBlockers(bounds.Inflated(graph->NodeRadius()));
    graph->UpdateBounds(bounds, blockers);
}

void PathGraph::OnInput() {
    if (scanPending) {
        Scan();
    }
}

std::optional<int> PathGraph::NearestNode(Vec2 point) const {
    return graph ? graph->NearestWalkableNode(point, settings.maxNearestDistance) : std::nullopt;
}

bool PathGraph::IsPathPossible(int fromNode, int toNode) const { return graph && graph->IsPathPossible(fromNode, toNode); }

bool PathGraph::IsPathPossible(Vec2 from, Vec2 to) const {
    const std::optional<int> fromNode = NearestNode(from);
    const std::optional<int> toNode = NearestNode(to);
    return fromNode && toNode && IsPathPossible(*fromNode, *toNode);
}

std::vector<Vec2> PathGraph::FindPath(Vec2 from, Vec2 to) const {
    const std::optional<int> fromNode = NearestNode(from);
    const std::optional<int> toNode = NearestNode(to);
    if (!fromNode || !toNode || !IsPathPossible(*fromNode, *toNode)) {
        return {};
    }
    const std::vector<Vec2> nodes = graph->FindPath(*fromNode, *toNode);
    std::vector<Vec2> path = graph->SmoothPath(nodes);
    if (path.size() == 1) {
        path.push_back(path.front());
    }
    // The agent starts where it stands, and ends on the destination itself when
    // the destination's own cell is the walkable end node.
    path.front() = from;
    if (graph->NodeAt(to) == toNode) {
        path.back() = to;
    }
    return path;
}

void PathGraph::GatherBlockers(const NavBounds& region) {
    blockers.clear();
    if (navMask == 0) {
        return;
    }
    // The colliders meeting a circle around the region whose bounds reach into
    // it. The physics keeps them in a tree, so this costs far less than walking
    // the scene, and it tests the bounds before the circle.
    const Vec2 center = region.Center();
    const float radius = 0.5f * std::hypot(region.Width(), region.Height());
    for (const Ref<Collider>& collider :
         physics.OverlapCircleAllReaching(center, radius, navMask, ToWorldBounds(region))) {
        AppendBlockers(*collider);
    }
}

void PathGraph::AppendBlockers(Collider& collider) {
    const Affine toWorld = collider.GetTransform().LocalToWorldMatrix();
    pieces.clear();
    // PolygonCollider is final: its exact type says it, without a dynamic_cast
    // for each of the hundreds of dots a gathering meets.
    if (typeid(collider) == typeid(PolygonCollider)) {
        auto* polygon = static_cast<PolygonCollider*>(&collider);
        // Decomposing a long stroke takes milliseconds: its pieces are kept in the
        // collider's own space and only mapped to the world here.
        for (const ShapePiece& local : LocalPieces(*polygon)) {
            ShapePiece piece = local;
            for (int i = 0; i < piece.polygon.count; ++i) {
                piece.polygon.points[i] = toWorld.ApplyPoint(local.polygon.points[i]).XY();
            }
            pieces.push_back(piece);
        }
    } else {
        collider.BuildPieces(toWorld, pieces);
    }
    for (const ShapePiece& piece : pieces) {
        if (piece.kind == ShapePiece::Kind::Circle) {
            blockers.push_back(NavBlocker::Circle(piece.center, piece.radius));
        } else if (piece.polygon.count >= 3) {
            blockers.push_back(NavBlocker::Polygon(piece.polygon.Points()));
        }
    }
}

const std::vector<ShapePiece>& PathGraph::LocalPieces(PolygonCollider& polygon) {
    CachedPolygon& cached = polygonPieces[&polygon];
    bool same = cached.collider.Get() == &polygon && cached.offset == polygon.Offset() &&
                static_cast<int>(cached.paths.size()) == polygon.PathCount();
    for (int i = 0; same && i < polygon.PathCount(); ++i) {
        same = cached.paths[static_cast<size_t>(i)] == polygon.GetPath(i);
    }
    if (!same) {
        cached.collider = polygon.SelfRef<Collider>();
        cached.offset = polygon.Offset();
        cached.paths.clear();
        for (int i = 0; i < polygon.PathCount(); ++i) {
            cached.paths.push_back(polygon.GetPath(i));
        }
        cached.pieces.clear();
        polygon.BuildPieces(Affine{}, cached.pieces);
    }
    return cached.pieces;
}

void PathGraph::ForgetGonePolygons() {
    std::erase_if(polygonPieces, [](const auto& entry) { return !entry.second.collider; });
}

}  // namespace inkloop::platform
