#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavBlocker.h"
#include "platform/nav/NavBounds.h"

namespace inkloop::platform {

// The walking graph: a grid of nodes, each blocked or walkable, grouped into
// connected areas so that "can a path exist" is one comparison.
//
// Nodes are numbered row by row from the bottom-left; a node stands for the square
// cell of one spacing around its centre. A node is blocked when a circle of one
// spacing's diameter at its centre overlaps a blocker. Moves go to the 8 neighbours,
// a diagonal only when both nodes beside it are walkable, so no path squeezes
// between two blocked corners.
class GridGraph final {
public:
    // The grid covers `bounds`, centred on them, rounded up to whole cells;
    // every node starts walkable.
    GridGraph(const NavBounds& bounds, float nodeSpacing);

    // Re-evaluates every node against `blockers`; the areas follow.
    void Scan(std::span<const NavBlocker> blockers);
    // Re-evaluates only the nodes whose circle reaches into `bounds` against
    // `blockers` (those that touch the bounds; others are harmless), then the areas.
    // Nodes elsewhere keep their state, so the result equals a full scan as long as
    // nothing changed outside `bounds`. The areas are relabelled only when a node
    // of the region changed, and only when next asked for: a frame in a pile of
    // lines updates many regions, and the labels are a function of the blocked
    // nodes alone, so one labelling at the first question answers as one after
    // every update would.
    void UpdateBounds(const NavBounds& bounds, std::span<const NavBlocker> blockers);

    [[nodiscard]] int Columns() const { return columns; }
    [[nodiscard]] int Rows() const { return rows; }
    [[nodiscard]] int NodeCount() const { return columns * rows; }
    [[nodiscard]] float NodeSpacing() const { return spacing; }
    [[nodiscard]] float NodeRadius() const { return spacing * 0.5f; }
    // The world area covered by the nodes' cells.
    [[nodiscard]] NavBounds GridBounds() const;

    [[nodiscard]] int NodeIndex(int column, int row) const { return row * columns + column; }
    [[nodiscard]] int NodeColumn(int node) const { return node % columns; }
    [[nodiscard]] int NodeRow(int node) const { return node / columns; }
    [[nodiscard]] bool IsNode(int node) const { return node >= 0 && node < NodeCount(); }
    [[nodiscard]] Vec2 NodePosition(int node) const;
    // The node whose cell holds `point`; none outside the grid.
    [[nodiscard]] std::optional<int> NodeAt(Vec2 point) const;

    [[nodiscard]] bool IsWalkable(int node) const { return IsNode(node) && blocked[node] == 0; }
    // 1 and up for a walkable node; 0 for a blocked one.
    [[nodiscard]] std::uint32_t Area(int node) const { return IsNode(node) ? LabelledAreas()[node] : 0; }
    [[nodiscard]] int AreaCount() const {
        LabelIfStale();
        return areaCount;
    }
    // How often the areas were labelled anew; for tests and benchmarks.
    [[nodiscard]] int AreaRefreshCount() const { return areaRefreshCount; }

    // True when both nodes are walkable and lie in one connected area.
    [[nodiscard]] bool IsPathPossible(int fromNode, int toNode) const;
    // The same for the nodes whose cells hold the points.
    [[nodiscard]] bool IsPathPossible(Vec2 from, Vec2 to) const;

    // The walkable node whose centre is nearest to `point` and at most `maxDistance`
    // from it; `point` may lie outside the grid.
    [[nodiscard]] std::optional<int> NearestWalkableNode(Vec2 point, float maxDistance) const;

    // A shortest path as node centres, both ends included; empty when none exists.
    [[nodiscard]] std::vector<Vec2> FindPath(int fromNode, int toNode) const;
    // The same between the nodes whose cells hold the points.
    [[nodiscard]] std::vector<Vec2> FindPath(Vec2 from, Vec2 to) const;
    // True when every cell the segment between the two centres touches is walkable;
    // a segment through a corner needs both cells beside the corner.
    [[nodiscard]] bool HasLineOfSight(int fromNode, int toNode) const;
    // Drops every point of a path from FindPath that its neighbours can see past, so
    // the agent walks straight lines that still touch only walkable cells.
    [[nodiscard]] std::vector<Vec2> SmoothPath(std::span<const Vec2> path) const;

private:
    // Inclusive ranges of columns and rows; empty when a minimum exceeds its maximum.
    struct NodeRange {
        int minColumn = 0;
        int maxColumn = -1;
        int minRow = 0;
        int maxRow = -1;
        [[nodiscard]] bool Empty() const { return minColumn > maxColumn || minRow > maxRow; }
        [[nodiscard]] NodeRange Intersect(const NodeRange& o) const;
    };

    [[nodiscard]] NodeRange NodesReaching(const NavBounds& bounds) const;
    void Rasterise(const NavBlocker& blocker, const NodeRange& clip);
    // The areas, labelled first if a node changed since they last were.
    [[nodiscard]] const std::vector<std::uint32_t>& LabelledAreas() const;
    void LabelIfStale() const;
    void RefreshAreas() const;
    [[nodiscard]] std::uint32_t FindLabelRoot(std::uint32_t label) const;
    [[nodiscard]] std::vector<int> FindNodePath(int fromNode, int toNode) const;
    [[nodiscard]] bool CanStep(int column, int row, int stepColumn, int stepRow) const;

    float spacing;
    int columns;
    int rows;
    // Centre of node 0.
    Vec2 origin;
    std::vector<std::uint8_t> blocked;
    // Labelled on demand (LabelledAreas), hence mutable.
    mutable std::vector<std::uint32_t> areas;
    mutable int areaCount = 0;
    mutable bool areasStale = true;
    // A row's walkable nodes from column `begin` up to, not including, `end`.
    struct Run {
        int row;
        int begin;
        int end;
        std::uint32_t label;
    };

    // Runs, provisional area labels and their union-find parents, kept between
    // refreshes so a refresh allocates nothing.
    mutable std::vector<Run> runs;
    mutable std::vector<std::uint32_t> labelParents;
    mutable std::vector<std::uint32_t> labelAreas;
    mutable int areaRefreshCount = 0;
    // The region's blocked flags before an update, row by row; kept to allocate nothing.
    std::vector<std::uint8_t> regionBefore;
};

}  // namespace inkloop::platform
