#include "platform/nav/GridGraph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace inkloop::platform {

namespace {

// The first blocked cell at or after `from`, or `count`. Runs of walkable cells
// are long on open floor, so they are skipped eight cells a word.
int WalkableRunEnd(const std::uint8_t* cells, int from, int count) {
    int at = from;
    for (std::uint64_t word = 0; at + 8 <= count; at += 8) {
        std::memcpy(&word, cells + at, sizeof word);
        if (word != 0) {
            break;
        }
    }
    while (at < count && cells[at] == 0) {
        ++at;
    }
    return at;
}

// Clamped before the cast, so a point far outside the world cannot overflow an int.
int ClampedIndex(float value, int count) {
    return static_cast<int>(std::clamp(value, -1.0f, static_cast<float>(count)));
}

}  // namespace

GridGraph::NodeRange GridGraph::NodeRange::Intersect(const NodeRange& o) const {
    return {std::max(minColumn, o.minColumn), std::min(maxColumn, o.maxColumn), std::max(minRow, o.minRow),
            std::min(maxRow, o.maxRow)};
}

GridGraph::GridGraph(const NavBounds& bounds, float nodeSpacing) : spacing(nodeSpacing) {
    assert(nodeSpacing > 0.0f && bounds.Width() >= 0.0f && bounds.Height() >= 0.0f);
    // The small slack keeps 2.0 / 0.1 at 20 cells despite rounding.
    columns = std::max(1, static_cast<int>(std::ceil(bounds.Width() / spacing - 1e-4f)));
    rows = std::max(1, static_cast<int>(std::ceil(bounds.Height() / spacing - 1e-4f)));
    const Vec2 center = bounds.Center();
    origin = {center.x - static_cast<float>(columns - 1) * 0.5f * spacing,
              center.y - static_cast<float>(rows - 1) * 0.5f * spacing};
    blocked.assign(static_cast<size_t>(NodeCount()), 0);
    areas.assign(static_cast<size_t>(NodeCount()), 0);
}

NavBounds GridGraph::GridBounds() const {
    const float left = origin.x - NodeRadius();
    const float bottom = origin.y - NodeRadius();
    return {left, left + static_cast<float>(columns) * spacing, bottom, bottom + static_cast<float>(rows) * spacing};
}

Vec2 GridGraph::NodePosition(int node) const {
    assert(IsNode(node));
    return {origin.x + static_cast<float>(NodeColumn(node)) * spacing,
            origin.y + static_cast<float>(NodeRow(node)) * spacing};
}

std::optional<int> GridGraph::NodeAt(Vec2 point) const {
    const float column = std::floor((point.x - origin.x) / spacing + 0.5f);
    const float row = std::floor((point.y - origin.y) / spacing + 0.5f);
    if (!(column >= 0.0f && column < static_cast<float>(columns) && row >= 0.0f && row < static_cast<float>(rows))) {
        return std::nullopt;
    }
    return NodeIndex(static_cast<int>(column), static_cast<int>(row));
}

GridGraph::NodeRange GridGraph::NodesReaching(const NavBounds& bounds) const {
    // A node's circle reaches into the bounds when its centre lies within them grown
    // by the node radius.
    const NavBounds grown = bounds.Inflated(NodeRadius());
    NodeRange range;
    range.minColumn = std::max(0, ClampedIndex(std::ceil((grown.minX - origin.x) / spacing), columns));
    range.maxColumn = std::min(columns - 1, ClampedIndex(std::floor((grown.maxX - origin.x) / spacing), columns));
    range.minRow = std::max(0, ClampedIndex(std::ceil((grown.minY - origin.y) / spacing), rows));
    range.maxRow = std::min(rows - 1, ClampedIndex(std::floor((grown.maxY - origin.y) / spacing), rows));
    return range;
}

void GridGraph::Scan(std::span<const NavBlocker> blockers) {
    std::fill(blocked.begin(), blocked.end(), std::uint8_t{0});
    const NodeRange everything{0, columns - 1, 0, rows - 1};
    for (const NavBlocker& blocker : blockers) {
        Rasterise(blocker, everything);
    }
    areasStale = true;
}

void GridGraph::UpdateBounds(const NavBounds& bounds, std::span<const NavBlocker> blockers) {
    const NodeRange region = NodesReaching(bounds);
    if (region.Empty()) {
        return;
    }
    const int width = region.maxColumn - region.minColumn + 1;
    regionBefore.clear();
    for (int row = region.minRow; row <= region.maxRow; ++row) {
        const auto first = blocked.begin() + NodeIndex(region.minColumn, row);
        regionBefore.insert(regionBefore.end(), first, first + width);
        std::fill_n(first, width, std::uint8_t{0});
    }
    for (const NavBlocker& blocker : blockers) {
        Rasterise(blocker, region);
    }
    // The areas depend on the blocked nodes alone, so when none of the region's
    // nodes changed (a ring that hid no dot, a line at rest) the labels stand.
    // Otherwise the whole grid is relabelled at the next question: a few tens of
    // microseconds (see the benchmark), far cheaper than tracking which areas a
    // local change split or joined.
    auto before = regionBefore.begin();
    for (int row = region.minRow; row <= region.maxRow; ++row, before += width) {
        const auto first = blocked.begin() + NodeIndex(region.minColumn, row);
        if (!std::equal(first, first + width, before)) {
            areasStale = true;
            return;
        }
    }
}

void GridGraph::Rasterise(const NavBlocker& blocker, const NodeRange& clip) {
    const NodeRange range = NodesReaching(blocker.Bounds()).Intersect(clip);
    if (range.Empty()) {
        return;
    }
    const float radius = NodeRadius();
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        const float y = origin.y + static_cast<float>(row) * spacing;
        for (int column = range.minColumn; column <= range.maxColumn; ++column) {
            const int node = NodeIndex(column, row);
            if (blocked[node] == 0 && blocker.OverlapsCircle({origin.x + static_cast<float>(column) * spacing, y}, radius)) {
                blocked[node] = 1;
            }
        }
    }
}

std::uint32_t GridGraph::FindLabelRoot(std::uint32_t label) const {
    while (labelParents[label] != label) {
        labelParents[label] = labelParents[labelParents[label]];
        label = labelParents[label];
    }
    return label;
}

const std::vector<std::uint32_t>& GridGraph::LabelledAreas() const {
    LabelIfStale();
    return areas;
}

void GridGraph::LabelIfStale() const {
    if (areasStale) {
        RefreshAreas();
    }
}

void GridGraph::RefreshAreas() const {
    areasStale = false;
    ++areaRefreshCount;
    // A diagonal move needs both nodes beside it walkable, and those two already join
    // its ends orthogonally; so the areas are exactly the 4-connected components.
    // They are found on runs of walkable nodes along each row (a handful a row,
    // against a hundred nodes): each run gets a provisional label and is joined,
    // by union-find, to every run of the row below that shares a column with it.
    labelParents.assign(1, 0);
    runs.clear();
    std::size_t belowFirst = 0;
    for (int row = 0; row < rows; ++row) {
        const std::size_t rowFirst = runs.size();
        const std::uint8_t* cells = blocked.data() + NodeIndex(0, row);
        for (int column = 0; column < columns;) {
            if (cells[column] != 0) {
                ++column;
                continue;
            }
            const int begin = column;
            column = WalkableRunEnd(cells, column, columns);
            const auto label = static_cast<std::uint32_t>(labelParents.size());
            labelParents.push_back(label);
            runs.push_back({row, begin, column, label});
        }
        // Both rows' runs are in column order: one sweep finds every overlap.
        std::size_t below = belowFirst;
        for (std::size_t run = rowFirst; run < runs.size() && below < rowFirst;) {
            if (runs[below].end <= runs[run].begin) {
                ++below;
                continue;
            }
            if (runs[below].begin < runs[run].end) {
                // Every parent is at most its child, so a root is the least label of its set.
                const std::uint32_t a = FindLabelRoot(runs[run].label);
                const std::uint32_t b = FindLabelRoot(runs[below].label);
                labelParents[std::max(a, b)] = std::min(a, b);
            }
            // Step past whichever run ends first; the other may overlap the next.
            if (runs[below].end < runs[run].end) {
                ++below;
            } else {
                ++run;
            }
        }
        belowFirst = rowFirst;
    }
    // Walking labels upward meets every root before the labels under it, so the
    // areas are numbered in the order of their first node, row by row.
    labelAreas.assign(labelParents.size(), 0);
    areaCount = 0;
    for (std::uint32_t label = 1; label < labelParents.size(); ++label) {
        const std::uint32_t root = FindLabelRoot(label);
        labelAreas[label] = root == label ? static_cast<std::uint32_t>(++areaCount) : labelAreas[root];
    }
    // One pass over the nodes: the blocked gap before each run, then the run.
    auto next = areas.begin();
    for (const Run& run : runs) {
        const auto first = areas.begin() + NodeIndex(run.begin, run.row);
        std::fill(next, first, 0u);
        next = std::fill_n(first, run.end - run.begin, labelAreas[run.label]);
    }
    std::fill(next, areas.end(), 0u);
}

bool GridGraph::IsPathPossible(int fromNode, int toNode) const {
    if (!IsNode(fromNode) || !IsNode(toNode)) {
        return false;
    }
    const std::vector<std::uint32_t>& labels = LabelledAreas();
    return labels[fromNode] != 0 && labels[fromNode] == labels[toNode];
}

bool GridGraph::IsPathPossible(Vec2 from, Vec2 to) const {
    const std::optional<int> fromNode = NodeAt(from);
    const std::optional<int> toNode = NodeAt(to);
    return fromNode && toNode && IsPathPossible(*fromNode, *toNode);
}

std::optional<int> GridGraph::NearestWalkableNode(Vec2 point, float maxDistance) const {
    if (!(maxDistance >= 0.0f) || std::isnan(point.x) || std::isnan(point.y)) {
        return std::nullopt;
    }
    // Search square rings around the cell holding the point (the nearest edge cell when
    // the point lies outside). Every node on ring k is at least (k - 0.5) spacings away,
    // which ends the search once a ring cannot beat the best node found.
    const int centerColumn = std::clamp(ClampedIndex(std::floor((point.x - origin.x) / spacing + 0.5f), columns), 0, columns - 1);
    const int centerRow = std::clamp(ClampedIndex(std::floor((point.y - origin.y) / spacing + 0.5f), rows), 0, rows - 1);
    const int lastRing = std::max({centerColumn, columns - 1 - centerColumn, centerRow, rows - 1 - centerRow});
    int best = -1;
    float bestSq = maxDistance * maxDistance;
    auto visit = [&](int column, int row) {
        const int node = NodeIndex(column, row);
        if (blocked[node] != 0) {
            return;
        }
        const float distanceSq = (NodePosition(node) - point).SqrMagnitude();
        if (distanceSq < bestSq || (best < 0 && distanceSq <= bestSq)) {
            best = node;
            bestSq = distanceSq;
        }
    };
    for (int ring = 0; ring <= lastRing; ++ring) {
        const float nearest = (static_cast<float>(ring) - 0.5f) * spacing;
        if (ring > 0 && nearest * nearest > bestSq) {
            break;
        }
        if (ring == 0) {
            visit(centerColumn, centerRow);
            continue;
        }
        const int minColumn = std::max(0, centerColumn - ring);
        const int maxColumn = std::min(columns - 1, centerColumn + ring);
        for (int row : {centerRow - ring, centerRow + ring}) {
            if (row >= 0 && row < rows) {
                for (int column = minColumn; column <= maxColumn; ++column) {
                    visit(column, row);
                }
            }
        }
        const int minRow = std::max(0, centerRow - ring + 1);
        const int maxRow = std::min(rows - 1, centerRow + ring - 1);
        for (int column : {centerColumn - ring, centerColumn + ring}) {
            if (column >= 0 && column < columns) {
                for (int row = minRow; row <= maxRow; ++row) {
                    visit(column, row);
                }
            }
        }
    }
    return best >= 0 ? std::optional<int>(best) : std::nullopt;
}

bool GridGraph::CanStep(int column, int row, int stepColumn, int stepRow) const {
    const int toColumn = column + stepColumn;
    const int toRow = row + stepRow;
    if (toColumn < 0 || toColumn >= columns || toRow < 0 || toRow >= rows || blocked[NodeIndex(toColumn, toRow)] != 0) {
        return false;
    }
    // No corner cutting: a diagonal step needs both nodes beside it.
    return stepColumn == 0 || stepRow == 0 ||
           (blocked[NodeIndex(toColumn, row)] == 0 && blocked[NodeIndex(column, toRow)] == 0);
}

std::vector<int> GridGraph::FindNodePath(int fromNode, int toNode) const {
    // The areas say at once when no path exists, so A* never floods a closed-off area.
    if (!IsPathPossible(fromNode, toNode)) {
        return {};
    }
    constexpr float DIAGONAL = 1.41421356f;
    constexpr int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const int goalColumn = NodeColumn(toNode);
    const int goalRow = NodeRow(toNode);
    // Octile distance in node steps: exact on an open grid, never more than the true cost.
    auto heuristic = [&](int node) {
        const int dx = std::abs(NodeColumn(node) - goalColumn);
        const int dy = std::abs(NodeRow(node) - goalRow);
        return static_cast<float>(std::max(dx, dy)) + (DIAGONAL - 1.0f) * static_cast<float>(std::min(dx, dy));
    };
    struct Open {
        float estimate;
        float cost;
        int node;
    };
    // A min-heap on the estimate; among equals the one further along comes first,
    // which keeps A* from widening across open floor.
    auto later = [](const Open& a, const Open& b) {
        return a.estimate > b.estimate || (a.estimate == b.estimate && a.cost < b.cost);
    };
    const auto count = static_cast<size_t>(NodeCount());
    std::vector<float> cost(count, std::numeric_limits<float>::infinity());
    std::vector<int> cameFrom(count, -1);
    std::vector<std::uint8_t> closed(count, 0);
    std::vector<Open> open;
    cost[fromNode] = 0.0f;
    open.push_back({heuristic(fromNode), 0.0f, fromNode});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Open current = open.back();
        open.pop_back();
        if (closed[current.node] != 0) {
            continue;
        }
        closed[current.node] = 1;
        if (current.node == toNode) {
            break;
        }
        const int column = NodeColumn(current.node);
        const int row = NodeRow(current.node);
        for (const auto& step : STEPS) {
            if (!CanStep(column, row, step[0], step[1])) {
                continue;
            }
            const int next = NodeIndex(column + step[0], row + step[1]);
            const float nextCost = current.cost + (step[0] != 0 && step[1] != 0 ? DIAGONAL : 1.0f);
            if (closed[next] != 0 || nextCost >= cost[next]) {
                continue;
            }
            cost[next] = nextCost;
            cameFrom[next] = current.node;
            open.push_back({nextCost + heuristic(next), nextCost, next});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    std::vector<int> path;
    for (int node = toNode; node != -1; node = cameFrom[node]) {
        path.push_back(node);
    }
    std::reverse(path.begin(), path.end());
    assert(path.front() == fromNode);
    return path;
}

std::vector<Vec2> GridGraph::FindPath(int fromNode, int toNode) const {
    const std::vector<int> nodes = FindNodePath(fromNode, toNode);
    std::vector<Vec2> path;
    path.reserve(nodes.size());
    for (int node : nodes) {
        path.push_back(NodePosition(node));
    }
    return path;
}

std::vector<Vec2> GridGraph::FindPath(Vec2 from, Vec2 to) const {
    const std::optional<int> fromNode = NodeAt(from);
    const std::optional<int> toNode = NodeAt(to);
    if (!fromNode || !toNode) {
        return {};
    }
    return FindPath(*fromNode, *toNode);
}

bool GridGraph::HasLineOfSight(int fromNode, int toNode) const {
    if (!IsWalkable(fromNode) || !IsWalkable(toNode)) {
        return false;
    }
    // Walk every cell the segment touches. In cell units the segment crosses its
    // (i+1)-th vertical cell edge at parameter (2i+1) / (2|dx|) and its (j+1)-th
    // horizontal edge at (2j+1) / (2|dy|); comparing the cross-multiplied integers
    // picks the next edge exactly, and a tie is a corner.
    int column = NodeColumn(fromNode);
    int row = NodeRow(fromNode);
    const int dx = NodeColumn(toNode) - column;
    const int dy = NodeRow(toNode) - row;
    const int nx = std::abs(dx);
    const int ny = std::abs(dy);
    const int stepColumn = dx > 0 ? 1 : -1;
    const int stepRow = dy > 0 ? 1 : -1;
    for (int ix = 0, iy = 0; ix < nx || iy < ny;) {
        const long long toVertical = static_cast<long long>(2 * ix + 1) * ny;
        const long long toHorizontal = static_cast<long long>(2 * iy + 1) * nx;
        if (ix < nx && iy < ny && toVertical == toHorizontal) {
            if (blocked[NodeIndex(column + stepColumn, row)] != 0 || blocked[NodeIndex(column, row + stepRow)] != 0) {
                return false;
            }
            column += stepColumn;
            row += stepRow;
            ++ix;
            ++iy;
        } else if (iy == ny || (ix < nx && toVertical < toHorizontal)) {
            column += stepColumn;
            ++ix;
        } else {
            row += stepRow;
            ++iy;
        }
        if (blocked[NodeIndex(column, row)] != 0) {
            return false;
        }
    }
    return true;
}

std::vector<Vec2> GridGraph::SmoothPath(std::span<const Vec2> path) const {
    if (path.size() <= 2) {
        return {path.begin(), path.end()};
    }
    std::vector<int> nodes;
    nodes.reserve(path.size());
    for (const Vec2& point : path) {
        nodes.push_back(NodeAt(point).value_or(-1));
    }
    // Pull the string: keep a point only when the last kept one cannot see the next.
    std::vector<Vec2> smooth{path.front()};
    size_t anchor = 0;
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        if (!HasLineOfSight(nodes[anchor], nodes[i + 1])) {
            smooth.push_back(path[i]);
            anchor = i;
        }
    }
    smooth.push_back(path.back());
    return smooth;
}

}  // namespace inkloop::platform
