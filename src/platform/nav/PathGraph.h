#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/nav/GridGraph.h"
#include "platform/nav/NavBlocker.h"
#include "platform/nav/NavBounds.h"
#include "platform/nav/NavSettings.h"
#include "platform/physics/ShapePiece.h"

namespace inkloop::platform {

class Collider;
class PhysicsWorld;
class PolygonCollider;

// The walking graph of one scene, kept in step with the physics world: the
// colliders on the nav mask's layers block the nodes they overlap (triggers
// too, as in every query). Find it with `scene.GetSystem<PathGraph>()`.
//
// The graph exists once the visible world is known; until then it is not
// active and answers no path. A full scan can run at once or be left for the
// start of the next frame, when everything built in this frame stands.
class PathGraph final : public EngineSystem {
public:
    PathGraph(PhysicsWorld& physics, NavSettings settings);
    ~PathGraph() override;

    // Lays the grid over the visible world grown by the settings' margin and
    // leaves a full scan for the next frame.
    void SetVisibleWorld(const NavBounds& visibleWorld);
    [[nodiscard]] bool IsActive() const { return graph.has_value(); }

    // Re-evaluates every node against the physics world now.
    void Scan();
    // A full scan at the start of the next frame; several requests make one scan.
    void ScanAsync();
    [[nodiscard]] bool IsScanPending() const { return scanPending; }
    // Re-evaluates the nodes that reach into `bounds` now, against the colliders
    // that reach there.
    void UpdateBounds(const NavBounds& bounds);

    // The walkable node nearest to `point`, within the settings' nearest distance.
    [[nodiscard]] std::optional<int> NearestNode(Vec2 point) const;
    [[nodiscard]] bool IsPathPossible(int fromNode, int toNode) const;
    // Between the walkable nodes nearest to the two points.
    [[nodiscard]] bool IsPathPossible(Vec2 from, Vec2 to) const;
    // A smoothed path from `from` to `to` through the nodes nearest to them; it
    // starts at `from` itself and ends at `to` itself when `to` lies in a walkable
    // cell of the end node. Empty when no path exists.
    [[nodiscard]] std::vector<Vec2> FindPath(Vec2 from, Vec2 to) const;

    [[nodiscard]] const GridGraph* Graph() const { return graph ? &*graph : nullptr; }
    [[nodiscard]] const NavSettings& Settings() const { return settings; }
    // Full scans run so far; for tests and benchmarks.
    [[nodiscard]] int ScanCount() const { return scanCount; }

    // The frame's first phase: a scan asked for during the previous frame.
    void OnInput() override;

private:
    struct CachedPolygon {
        // Held so that the key cannot be reused by another collider while cached.
        Ref<Collider> collider;
        Vec2 offset;
        std::vector<std::vector<Vec2>> paths;
        std::vector<ShapePiece> pieces;
    };

    // Fills `blockers` with the pieces of the colliders on the nav mask that reach into `region`.
    void GatherBlockers(const NavBounds& region);
    void AppendBlockers(Collider& collider);
    // A polygon collider's convex pieces in its own space, decomposed again only when its paths change.
    const std::vector<ShapePiece>& LocalPieces(PolygonCollider& polygon);
    void ForgetGonePolygons();

    PhysicsWorld& physics;
    NavSettings settings;
    std::optional<GridGraph> graph;
    // The layers of settings.navMask as bits, made with the graph.
    unsigned navMask = 0;
    std::vector<NavBlocker> blockers;
    std::vector<ShapePiece> pieces;
    std::unordered_map<const PolygonCollider*, CachedPolygon> polygonPieces;
    bool scanPending = false;
    int scanCount = 0;
};

}  // namespace inkloop::platform
