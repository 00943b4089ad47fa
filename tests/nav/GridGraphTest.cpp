/*
 * Checks a grid of walkable and blocked nodes by comparing its answers with slower or exact
 * reckonings: distances to circles and boxes, a plain Dijkstra search, a look at each node in turn
 * and a full rescan. The tests build blockers, hand them to the graph through Scan or
 * UpdateBounds, and then ask about areas, sight, nearest nodes and paths. Areas are the link
 * between these: two nodes in one area must have a path, and two in different areas must have
 * none. Each test works on graphs of its own, so nothing carries over from one to the next.
 */
#include "platform/nav/GridGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>

#include "platform/nav/NavSettings.h"

using namespace inkloop::platform;

namespace {

// Many expected values below are worked out for this spacing, so a change here means working them
// out again.
constexpr float SPACING = 0.1f;
// Half the spacing, so the circles of neighbouring nodes just touch. The graph is never given this
// number: it is the tests' own copy and has to agree with the radius that the graph uses.
constexpr float NODE_RADIUS = 0.05f;

// A 2 × 2 world: 20 × 20 nodes with centres at -0.95, -0.85, ... 0.95.
GridGraph SmallGraph() { return GridGraph({-1.0f, 1.0f, -1.0f, 1.0f}, SPACING); }

// A closed ring of touching dots, as a finished loop leaves it.
std::vector<NavBlocker> Ring(Vec2 center, float radius, int dots = 150, float dotRadius = 0.06f) {
    std::vector<NavBlocker> ring;
    for (int i = 0; i < dots; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(dots);
        // Whether the ring is closed depends on the count. With 150 dots on a radius of 1 the
        // centres lie 0.042 apart, far less than the dot's width of 0.12.
        ring.push_back(NavBlocker::Circle(center + Vec2{std::cos(angle), std::sin(angle)} * radius, dotRadius));
    }
    return ring;
}

void Append(std::vector<NavBlocker>& to, const std::vector<NavBlocker>& from) { to.insert(to.end(), from.begin(), from.end()); }

// Picks the blockers that an update of the bounds has to know about. The bounds grow by a node
// radius because a blocker just outside can still reach a node on the edge: one 0.04 away overlaps
// that node's circle of 0.05.
std::vector<NavBlocker> Touching(const std::vector<NavBlocker>& blockers, const NavBounds& bounds) {
    std::vector<NavBlocker> touching;
    for (const NavBlocker& blocker : blockers) {
        if (blocker.Bounds().Overlaps(bounds.Inflated(NODE_RADIUS))) {
            touching.push_back(blocker);
        }
    }
    return touching;
}

// The list must not be empty, since the first blocker gives the starting bounds. Starting from
// empty bounds at the origin instead would wrongly pull the origin in.
NavBounds BoundsOf(const std::vector<NavBlocker>& blockers) {
    NavBounds bounds = blockers.front().Bounds();
    for (const NavBlocker& blocker : blockers) {
        bounds = NavBounds::Union(bounds, blocker.Bounds());
    }
    return bounds;
}

// Same walkable nodes and the same grouping into areas, whatever the area numbers.
void ExpectSameGraph(const GridGraph& actual, const GridGraph& expected) {
    // The node counts must match before nodes are compared by index, so a mismatch ends the helper
    // here.
    ASSERT_EQ(actual.NodeCount(), expected.NodeCount());
    EXPECT_EQ(actual.AreaCount(), expected.AreaCount());
    // Both directions are needed. If areas 1 and 2 of one graph are a single area 5 in the other,
    // forward accepts 1 to 5 and 2 to 5, but backward already holds 5 to 1 and rejects 2.
    std::map<std::uint32_t, std::uint32_t> forward;
    std::map<std::uint32_t, std::uint32_t> backward;
    int differences = 0;
    for (int node = 0; node < actual.NodeCount(); ++node) {
        const std::uint32_t a = actual.Area(node);
        const std::uint32_t b = expected.Area(node);
        // try_emplace stores a pair the first time and afterwards returns the old one, so each
        // later node is held to the first pairing seen for its area.
        const bool consistent = actual.IsWalkable(node) == expected.IsWalkable(node) &&
                                forward.try_emplace(a, b).first->second == b && backward.try_emplace(b, a).first->second == a;
        // Counted, so that a wrong graph gives one failure with a total and not one for each node.
        differences += consistent ? 0 : 1;
    }
    EXPECT_EQ(differences, 0);
}

// Octile step rule written out again: 8 neighbours, a diagonal only past two walkable sides.
bool IsValidStep(const GridGraph& graph, int from, int to) {
    const int dx = graph.NodeColumn(to) - graph.NodeColumn(from);
    const int dy = graph.NodeRow(to) - graph.NodeRow(from);
    if (!graph.IsWalkable(to) || std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) {
        return false;
    }
    // A step from (10, 10) to (11, 11) needs both (11, 10) and (10, 11) to be open; one of them is
    // not enough.
    return dx == 0 || dy == 0 ||
           (graph.IsWalkable(graph.NodeIndex(graph.NodeColumn(from) + dx, graph.NodeRow(from))) &&
            graph.IsWalkable(graph.NodeIndex(graph.NodeColumn(from), graph.NodeRow(from) + dy)));
}

// Plain Dijkstra over the same moves: the length of a shortest path in node steps.
std::optional<double> ShortestLength(const GridGraph& graph, int from, int to) {
    // A blocked start or goal has no path, even when both are the same node.
    if (!graph.IsWalkable(from) || !graph.IsWalkable(to)) {
        return std::nullopt;
    }
    // Infinity stands for a node not reached yet, and is turned into no value at the end.
    std::vector<double> length(graph.NodeCount(), std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, int>;
    // std::greater turns the queue round, so the entry with the shortest distance comes out first.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    length[from] = 0.0;
    open.push({0.0, from});
    while (!open.empty()) {
        const auto [distance, node] = open.top();
        open.pop();
        // A node is pushed again whenever a shorter way to it turns up, and the older entry stays
        // in the queue. Such an entry is longer than the recorded length and is dropped here.
        if (distance > length[node]) {
            continue;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int column = graph.NodeColumn(node) + dx;
                const int row = graph.NodeRow(node) + dy;
                // Comes before NodeIndex, so that only a column and row inside the grid are turned
                // into an index.
                if (column < 0 || column >= graph.Columns() || row < 0 || row >= graph.Rows()) {
                    continue;
                }
                const int next = graph.NodeIndex(column, row);
                // Also drops the case dx = dy = 0, which is the node itself.
                if (!IsValidStep(graph, node, next)) {
                    continue;
                }
                // Lengths are in node steps: three straight steps and two diagonal ones make 3 + 2
                // × 1.414 = 5.83.
                const double step = (dx != 0 && dy != 0) ? std::sqrt(2.0) : 1.0;
                if (distance + step < length[next]) {
                    length[next] = distance + step;
                    open.push({length[next], next});
                }
            }
        }
    }
    return std::isinf(length[to]) ? std::nullopt : std::optional<double>(length[to]);
}

// Specks that block single nodes exactly, for tests that need a hand-made pattern.
std::vector<NavBlocker> Specks(const GridGraph& graph, const std::vector<std::pair<int, int>>& nodes) {
    std::vector<NavBlocker> specks;
    for (const auto& [column, row] : nodes) {
        // The speck reaches 0.001 + 0.05 = 0.051 from its centre, and the next node is 0.1 away,
        // so just the named node is blocked.
        specks.push_back(NavBlocker::Circle(graph.NodePosition(graph.NodeIndex(column, row)), 0.001f));
    }
    return specks;
}

// A point off the grid records a failure and gives node 0, so the test can go on without reading
// an empty optional.
int NodeOf(const GridGraph& graph, Vec2 point) {
    const std::optional<int> node = graph.NodeAt(point);
    EXPECT_TRUE(node.has_value()) << point.x << ", " << point.y;
    return node.value_or(0);
}

}  // namespace

TEST(GridGraph, GameGraphLayoutAndNodeConversions) {
    const NavBounds visible{-5.625f, 5.625f, -10.0f, 10.0f};
    const GridGraph graph(NavSettings{}.GraphBounds(visible), NavSettings{}.nodeSpacing);
    // The visible width of 11.25 gains 1 on each side, and 13.25 / 0.1 = 132.5 cells become 133.
    // The height is 22, which is 220 cells.
    EXPECT_EQ(graph.Columns(), 133);  // 13.25 units rounded up to whole cells
    EXPECT_EQ(graph.Rows(), 220);
    const NavBounds cells = graph.GridBounds();
    // The rounding up makes the cells cover 13.3 units, or 6.65 each way, so the grid may reach
    // past the bounds asked for but must not fall short. It stays centred on the origin.
    EXPECT_LE(cells.minX, -6.625f);
    EXPECT_GE(cells.maxX, 6.625f);
    EXPECT_NEAR(cells.Center().x, 0.0f, 1e-4f);
    EXPECT_NEAR(cells.Center().y, 0.0f, 1e-4f);
    EXPECT_EQ(graph.AreaCount(), 1);
    for (int node : {0, 66, graph.NodeIndex(66, 110), graph.NodeCount() - 1}) {
        EXPECT_EQ(graph.NodeAt(graph.NodePosition(node)), node);
        // An offset of 0.049 is just under half a cell, so the point still belongs to the same
        // node.
        EXPECT_EQ(graph.NodeAt(graph.NodePosition(node) + Vec2{0.049f, -0.049f}), node);
    }
    // A point past the edge gives no node; it is not moved to the nearest one.
    EXPECT_EQ(graph.NodeAt({cells.maxX + 0.01f, 0.0f}), std::nullopt);
    EXPECT_EQ(graph.NodeAt({0.0f, cells.minY - 0.01f}), std::nullopt);
}

// One circle and one node to probe, given as an offset so that the distance is easy to work out by
// hand.
struct CircleCase {
    float radius;
    int dx;  // node offset from the circle's node, in whole nodes
    int dy;
    bool blocked;
};

class GridGraphCircle : public testing::TestWithParam<CircleCase> {};

// A node is blocked when its circle of radius 0.05 overlaps: centre distance < r + 0.05.
TEST_P(GridGraphCircle, BlocksNodesWhoseCircleOverlaps) {
    GridGraph graph = SmallGraph();
    // This is the exact centre of a node, so an offset of (2, 1) lies 0.1 × √5 = 0.2236 away.
    const Vec2 center{0.05f, 0.05f};
    graph.Scan(std::vector{NavBlocker::Circle(center, GetParam().radius)});
    const Vec2 probe = center + Vec2{static_cast<float>(GetParam().dx), static_cast<float>(GetParam().dy)} * SPACING;
    EXPECT_EQ(graph.IsWalkable(NodeOf(graph, probe)), !GetParam().blocked);
}

// The radii come in pairs on either side of the limit: at offset (2, 1) the reach is 0.225 for the
// radius 0.175 and 0.220 for 0.170. The offset (-1, -2) repeats that distance in another
// direction.
INSTANTIATE_TEST_SUITE_P(NearTheRim, GridGraphCircle,
                         testing::Values(CircleCase{0.175f, 2, 1, true},    // 0.2236 < 0.225
                                         CircleCase{0.170f, 2, 1, false},   // 0.2236 > 0.220
                                         CircleCase{0.170f, 2, 0, true},    // 0.2 inside the reach
                                         CircleCase{0.170f, -1, -2, false},
                                         CircleCase{0.170f, 0, 0, true},
                                         CircleCase{0.001f, 1, 0, false},  // a speck blocks its own node only
                                         CircleCase{0.001f, 0, 0, true},
                                         CircleCase{0.240f, 2, 2, true},    // 0.2828 < 0.29
                                         CircleCase{0.230f, 2, 2, false})); // 0.2828 > 0.28

// The parameter tells whether the box's corners are handed over in clockwise order.
class GridGraphBox : public testing::TestWithParam<bool> {};

// Each node against the exact distance to the box, measured in the box's own frame.
TEST_P(GridGraphBox, RotatedBoxBlocksNodesWithinOneNodeRadius) {
    // The centre is off the nodes and the box is turned, so nodes fall at many different distances
    // from its sides.
    const Vec2 center{0.02f, -0.03f};
    const Vec2 half{0.42f, 0.13f};
    const float angle = 30.0f;
    NavBlocker box = NavBlocker::Box(center, half, angle);
    if (GetParam()) {
        // Only the first pointCount entries of points belong to the shape. The same corners in
        // reverse order must block the same nodes.
        std::vector<Vec2> clockwise(box.points.begin(), box.points.begin() + box.pointCount);
        std::reverse(clockwise.begin(), clockwise.end());
        box = NavBlocker::Polygon(clockwise);
    }
    GridGraph graph = SmallGraph();
    graph.Scan(std::vector{box});

    // Reckoned in double, apart from the graph's own float arithmetic.
    const double c = std::cos(angle * M_PI / 180.0);
    const double s = std::sin(angle * M_PI / 180.0);
    int inRim = 0;
    int justOutside = 0;
    for (int node = 0; node < graph.NodeCount(); ++node) {
        const Vec2 p = graph.NodePosition(node);
        const double x = p.x - center.x;
        const double y = p.y - center.y;
        // Turns the point back by the box's angle and subtracts the half sizes; a positive value
        // is how far the point lies beyond that side.
        const double qx = std::abs(c * x + s * y) - half.x;
        const double qy = std::abs(-s * x + c * y) - half.y;
        // Outside, the two excesses make the distance: (0.45, 0.15) in the box's frame gives 0.03
        // and 0.02, so 0.036, and the node is blocked. Inside, the hypot is 0 and the second term
        // gives a negative depth: (0.3, 0) gives -0.12.
        const double distance = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
        if (std::abs(distance - NODE_RADIUS) < 1e-4) {
            continue;  // too close to call in float
        }
        inRim += (distance > 0.0 && distance < NODE_RADIUS) ? 1 : 0;
        justOutside += (distance > NODE_RADIUS && distance < 2 * NODE_RADIUS) ? 1 : 0;
        EXPECT_EQ(graph.IsWalkable(node), distance >= NODE_RADIUS) << "node at " << p.x << ", " << p.y << " distance " << distance;
    }
    // The grid must really test both sides of the rim, not only the inside.
    EXPECT_GT(inRim, 5);
    // Without these two counts the test would also pass if no node happened to lie near the rim.
    EXPECT_GT(justOutside, 5);
}

INSTANTIATE_TEST_SUITE_P(Windings, GridGraphBox, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Clockwise" : "CounterClockwise"; });

// A wall made of two boxes, with the heights of its opening and whether a node can get through.
struct WallCase {
    const char* name;
    float gapBottom;  // the wall at x = 0 is open between these heights; equal for no gap
    float gapTop;
    bool joined;
};

class GridGraphWall : public testing::TestWithParam<WallCase> {};

TEST_P(GridGraphWall, SplitsAreasUnlessTheGapFitsANode) {
    GridGraph graph({-2.0f, 2.0f, -2.0f, 2.0f}, SPACING);
    const float bottom = GetParam().gapBottom;
    const float top = GetParam().gapTop;
    // The lower box runs from -3 up to gapBottom and the upper one from gapTop up to 3. For 0.32
    // the centre is -1.34 and the half height 1.66, which gives -3 to 0.32. Both reach past the
    // grid's edge at 2, so the gap is the one way round.
    graph.Scan(std::vector{NavBlocker::Box({0.0f, (bottom - 3.0f) * 0.5f}, {0.05f, (bottom + 3.0f) * 0.5f}, 0.0f),
                           NavBlocker::Box({0.0f, (top + 3.0f) * 0.5f}, {0.05f, (3.0f - top) * 0.5f}, 0.0f)});
    const Vec2 left{-1.0f, -1.5f};
    const Vec2 right{1.5f, 1.2f};
    EXPECT_EQ(graph.IsPathPossible(left, right), GetParam().joined);
    EXPECT_EQ(graph.AreaCount(), GetParam().joined ? 1 : 2);
    // Both points lie left of the wall, so they stay joined whatever the gap.
    EXPECT_TRUE(graph.IsPathPossible(left, {-1.9f, 1.9f}));
    const std::vector<Vec2> path = graph.FindPath(left, right);
    ASSERT_EQ(path.empty(), !GetParam().joined);
    if (!path.empty()) {
        // The node columns nearest the wall are at x = -0.05 and 0.05. The first path point found
        // there shows the height at which the path goes through.
        const auto crossing = std::find_if(path.begin(), path.end(), [](Vec2 p) { return std::abs(p.x) < 0.1f; });
        ASSERT_NE(crossing, path.end());
        EXPECT_GT(crossing->y, bottom);
        EXPECT_LT(crossing->y, top);
    }
}

// Node centres near the gap are at 0.35, 0.45, 0.55 and 0.65, and each needs 0.05 of room. From
// 0.32 to 0.68, 0.45 and 0.55 fit. From 0.43 to 0.57 they are just 0.02 from the edges, so the
// wall is shut although the gap is 0.14 high.
INSTANTIATE_TEST_SUITE_P(Gaps, GridGraphWall,
                         testing::Values(WallCase{"Closed", 0.5f, 0.5f, false},
                                         WallCase{"TwoNodesWide", 0.32f, 0.68f, true},
                                         WallCase{"NarrowerThanANode", 0.43f, 0.57f, false}),
                         [](const testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

// An end off the grid means no path, whether it is given as a point or as the node index -1, and
// whether it is the start or the goal.
TEST(GridGraph, PointsOutsideTheGridHaveNoPath) {
    const GridGraph graph = SmallGraph();
    EXPECT_FALSE(graph.IsPathPossible({-1.5f, 0.0f}, {0.0f, 0.0f}));
    EXPECT_FALSE(graph.IsPathPossible(-1, 0));
    EXPECT_TRUE(graph.FindPath({0.0f, 0.0f}, {0.0f, 3.0f}).empty());
}

// A diagonal of single blocked nodes: the corners touch, so nothing may slip between.
TEST(GridGraph, NoCornerCuttingThroughADiagonalWall) {
    GridGraph graph = SmallGraph();
    // Leaves out node (skipped, skipped); -1 matches no k and gives the whole wall from corner to
    // corner.
    auto diagonal = [&graph](int skipped) {
        std::vector<std::pair<int, int>> nodes;
        for (int k = 0; k < 20; ++k) {
            if (k != skipped) {
                nodes.emplace_back(k, k);
            }
        }
        return Specks(graph, nodes);
    };
    graph.Scan(diagonal(-1));
    // These two nodes are diagonal neighbours, and the nodes on both sides of the step between
    // them, (10, 10) and (11, 11), are blocked.
    const int below = graph.NodeIndex(11, 10);
    const int above = graph.NodeIndex(10, 11);
    EXPECT_EQ(graph.AreaCount(), 2);
    EXPECT_FALSE(graph.IsPathPossible(below, above));
    EXPECT_TRUE(graph.FindPath(below, above).empty());
    EXPECT_FALSE(graph.HasLineOfSight(below, above));
    // The longer line runs straight through the blocked node (10, 10).
    EXPECT_FALSE(graph.HasLineOfSight(graph.NodeIndex(15, 5), graph.NodeIndex(5, 15)));

    // Scan starts afresh: node (3, 3), blocked by the scan before, is open again and joins the two
    // halves.
    graph.Scan(diagonal(3));
    EXPECT_EQ(graph.AreaCount(), 1);
    const std::vector<Vec2> path = graph.FindPath(below, above);
    ASSERT_FALSE(path.empty());
    // The way round goes through the one gap, at node (3, 3).
    EXPECT_NE(std::find(path.begin(), path.end(), graph.NodePosition(graph.NodeIndex(3, 3))), path.end());
}

// Two end nodes and whether the straight line between their centres is clear.
struct SightCase {
    int fromColumn;
    int fromRow;
    int toColumn;
    int toRow;
    bool clear;
};

class GridGraphSight : public testing::TestWithParam<SightCase> {};

// One blocked node at (10, 10): a line through one of its corners is blocked whichever
// side of the corner the node lies on, as a diagonal step would be.
TEST_P(GridGraphSight, NeedsBothCellsBesideACorner) {
    GridGraph graph = SmallGraph();
    graph.Scan(Specks(graph, {{10, 10}}));
    const SightCase& c = GetParam();
    const int from = graph.NodeIndex(c.fromColumn, c.fromRow);
    const int to = graph.NodeIndex(c.toColumn, c.toRow);
    EXPECT_EQ(graph.HasLineOfSight(from, to), c.clear);
    // Sight must not depend on the end it is asked from.
    EXPECT_EQ(graph.HasLineOfSight(to, from), c.clear);
}

// The line from (9, 10) to (10, 9) touches the corner shared with (10, 10), so it is blocked; that
// from (9, 9) to (10, 8) passes a corner whose neighbours are open. Columns and rows numbered 11
// run right beside the blocked node and stay clear.
INSTANTIATE_TEST_SUITE_P(Corners, GridGraphSight,
                         testing::Values(SightCase{9, 10, 10, 9, false}, SightCase{11, 10, 10, 11, false},
                                         SightCase{8, 11, 11, 8, false},  // grazes two corners of the node
                                         SightCase{9, 9, 11, 11, false},  // through its centre
                                         SightCase{8, 10, 12, 11, false}, SightCase{9, 9, 10, 8, true},
                                         SightCase{11, 11, 12, 12, true}, SightCase{0, 0, 19, 3, true},
                                         SightCase{11, 0, 11, 19, true}, SightCase{0, 11, 19, 11, true}));

TEST(GridGraph, NearestIsByDistanceNotBySearchRing) {
    // Everything within 4 nodes of (10, 10) is blocked except the corner (14, 14):
    // that corner is 5.66 nodes away, while (15, 10), one ring further out, is 5.
    GridGraph graph = SmallGraph();
    // Blocks a square of 9 × 9 nodes except one corner, 80 in total.
    std::vector<std::pair<int, int>> nodes;
    for (int row = 6; row <= 14; ++row) {
        for (int column = 6; column <= 14; ++column) {
            if (column != 14 || row != 14) {
                nodes.emplace_back(column, row);
            }
        }
    }
    graph.Scan(Specks(graph, nodes));
    const Vec2 point = graph.NodePosition(graph.NodeIndex(10, 10));
    const std::optional<int> nearest = graph.NearestWalkableNode(point, 1.0f);
    ASSERT_TRUE(nearest);
    // 0.5 is the five nodes to (15, 10) or its like on another side. A search that stopped at the
    // first ring with an open node would give the corner, at 0.566.
    EXPECT_NEAR(Vec2::Distance(graph.NodePosition(*nearest), point), 0.5f, 1e-5f);
    // The reach is a hard limit: 0.49 falls just short of 0.5.
    EXPECT_EQ(graph.NearestWalkableNode(point, 0.49f), std::nullopt);
}

TEST(GridGraph, UpdateKeepsNodesOutsideTheBounds) {
    GridGraph graph = SmallGraph();
    graph.Scan(std::vector{NavBlocker::Circle({-0.55f, -0.55f}, 0.2f), NavBlocker::Circle({0.55f, 0.55f}, 0.2f)});
    // An update replaces what was known inside the bounds, so the empty list clears them. The
    // second circle blocks nodes up to 0.2 + 0.05 from its centre, which is exactly the square
    // from 0.3 to 0.8, while the first one lies outside.
    graph.UpdateBounds({0.3f, 0.8f, 0.3f, 0.8f}, {});
    EXPECT_FALSE(graph.IsWalkable(NodeOf(graph, {-0.55f, -0.55f})));
    EXPECT_TRUE(graph.IsWalkable(NodeOf(graph, {0.55f, 0.55f})));
}

struct UpdateCase {
    const char* name;
    Vec2 oldCenter;  // where ring 0 was; no ring when nan
    Vec2 newCenter;  // where ring 0 is now; no ring when nan
};

class GridGraphUpdate : public testing::TestWithParam<UpdateCase> {};

// A ring moves, appears or goes; updating the bounds it swept must equal a full scan.
TEST_P(GridGraphUpdate, EqualsAFullRescan) {
    const NavBounds world{-6.625f, 6.625f, -11.0f, 11.0f};
    std::vector<NavBlocker> fixed;
    Append(fixed, Ring({-3.0f, 4.0f}, 1.0f));
    Append(fixed, Ring({2.5f, -5.0f}, 0.9f));
    fixed.push_back(NavBlocker::Box({0.4f, 0.2f}, {1.5f, 0.15f}, 20.0f));
    fixed.push_back(NavBlocker::Box({1.9f, 1.0f}, {0.2f, 0.8f}, -10.0f));
    // Also hands the ring back through its second argument, which stays empty when the centre is
    // nan. The test is std::isnan because nan compares unequal even to itself.
    auto sceneWith = [&](Vec2 center, std::vector<NavBlocker>& ring) {
        std::vector<NavBlocker> scene = fixed;
        if (!std::isnan(center.x)) {
            ring = Ring(center, 0.95f);
            Append(scene, ring);
        }
        return scene;
    };
    std::vector<NavBlocker> oldRing;
    std::vector<NavBlocker> newRing;
    const std::vector<NavBlocker> before = sceneWith(GetParam().oldCenter, oldRing);
    const std::vector<NavBlocker> after = sceneWith(GetParam().newCenter, newRing);

    GridGraph updated(world, SPACING);
    updated.Scan(before);
    // Asked before the refresh count is read, so that a labelling still pending from the scan is
    // already done and not counted against the update.
    const int areasBefore = updated.AreaCount();
    const int refreshesBefore = updated.AreaRefreshCount();
    // The bounds must cover the old place, where nodes open, and the new one, where they close.
    // With one ring missing, the other alone gives them.
    NavBounds swept = oldRing.empty() ? BoundsOf(newRing) : BoundsOf(oldRing);
    if (!oldRing.empty() && !newRing.empty()) {
        swept = NavBounds::Union(swept, BoundsOf(newRing));
    }
    // The fixed blockers that touch the region are passed along with the ring. Leaving them out
    // would open their nodes inside the bounds.
    updated.UpdateBounds(swept, Touching(after, swept));

    GridGraph scanned(world, SPACING);
    scanned.Scan(after);
    // Asks for the areas as well, which brings on the labelling that is counted below.
    ExpectSameGraph(updated, scanned);
    if (oldRing.empty() != newRing.empty()) {
        EXPECT_NE(updated.AreaCount(), areasBefore);  // the ring's inside opened or closed
    }
    // The areas are labelled anew only when a node of the swept region changed.
    const bool samePlace = GetParam().oldCenter == GetParam().newCenter;
    EXPECT_EQ(updated.AreaRefreshCount() - refreshesBefore, samePlace ? 0 : 1);
}

// Marks a missing ring in the table of cases.
constexpr float NONE = std::numeric_limits<float>::quiet_NaN();

// The moves cover a ring with no change, old and new places that overlap, a ring landing on a
// fixed box, and a ring partly outside the grid: at x = -6.0 it reaches to about -7.0, past the
// edge at -6.625.
INSTANTIATE_TEST_SUITE_P(Rings, GridGraphUpdate,
                         testing::Values(UpdateCase{"StaysPut", {0.5f, 1.0f}, {0.5f, 1.0f}},
                                         UpdateCase{"MovesALittle", {0.5f, 1.0f}, {0.8f, 0.8f}},
                                         UpdateCase{"MovesOntoABox", {-2.0f, -1.5f}, {1.0f, 0.5f}},
                                         UpdateCase{"Appears", {NONE, NONE}, {0.0f, 2.0f}},
                                         UpdateCase{"Goes", {0.0f, 2.0f}, {NONE, NONE}},
                                         UpdateCase{"CrossesTheWorldEdge", {-6.0f, 10.0f}, {-6.4f, 10.6f}}),
                         [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// Each parameter is the point asked about and the greatest distance allowed.
class GridGraphNearest : public testing::TestWithParam<std::pair<Vec2, float>> {};

// Against every node, the plain way.
TEST_P(GridGraphNearest, FindsTheClosestWalkableNodeWithinReach) {
    GridGraph graph = SmallGraph();
    graph.Scan(std::vector{NavBlocker::Circle({0.0f, 0.0f}, 0.45f), NavBlocker::Box({-0.9f, 0.0f}, {0.2f, 1.2f}, 0.0f)});
    const auto [point, maxDistance] = GetParam();
    // Stays infinite if no node is walkable, and then just an infinite reach could count as a
    // match.
    float best = std::numeric_limits<float>::infinity();
    for (int node = 0; node < graph.NodeCount(); ++node) {
        if (graph.IsWalkable(node)) {
            best = std::min(best, Vec2::Distance(graph.NodePosition(node), point));
        }
    }
    const std::optional<int> nearest = graph.NearestWalkableNode(point, maxDistance);
    // A node exactly at the limit still counts as within reach.
    ASSERT_EQ(nearest.has_value(), best <= maxDistance);
    if (nearest) {
        EXPECT_TRUE(graph.IsWalkable(*nearest));
        // Compares distances and not node numbers, since several nodes can be equally near.
        EXPECT_FLOAT_EQ(Vec2::Distance(graph.NodePosition(*nearest), point), best);
    }
}

// The point at x = -3 is 2 units from the grid's edge, so a reach of 5 finds a node and a reach of
// 1 finds none. The last case puts no limit on the reach.
INSTANTIATE_TEST_SUITE_P(Points, GridGraphNearest,
                         testing::Values(std::pair{Vec2{0.0f, 0.0f}, 10.0f},     // deep inside a blocker
                                         std::pair{Vec2{0.0f, 0.0f}, 0.4f},      // and out of reach
                                         std::pair{Vec2{0.13f, -0.31f}, 1.0f},
                                         std::pair{Vec2{0.62f, 0.71f}, 0.1f},    // walkable already
                                         std::pair{Vec2{-0.95f, 0.3f}, 5.0f},    // in the wall at the edge
                                         std::pair{Vec2{-3.0f, 0.35f}, 5.0f},    // outside the grid
                                         std::pair{Vec2{-3.0f, 0.35f}, 1.0f},
                                         std::pair{Vec2{1.5f, 1.5f}, std::numeric_limits<float>::infinity()}));

// The box covers more than the whole grid. With no limit on the distance, the search must still
// come to an end and report nothing.
TEST(GridGraph, NearestNodeOfAFullyBlockedGridIsNone) {
    GridGraph graph = SmallGraph();
    graph.Scan(std::vector{NavBlocker::Box({0.0f, 0.0f}, {2.0f, 2.0f}, 0.0f)});
    EXPECT_EQ(graph.NearestWalkableNode({0.0f, 0.0f}, std::numeric_limits<float>::infinity()), std::nullopt);
}

class GridGraphPath : public testing::Test {
protected:
    GridGraphPath() : graph({-3.0f, 3.0f, -4.0f, 4.0f}, SPACING) {
        std::vector<NavBlocker> blockers = Ring({-1.0f, 1.5f}, 0.9f);
        // The 16 dots stand about 0.43 apart, which leaves 0.33 between their rims, wider than a
        // node's circle of 0.1. Paths can therefore lead in and out, unlike in the closed ring
        // above.
        Append(blockers, Ring({1.2f, -1.0f}, 1.1f, 16, 0.05f));  // a loose ring with gaps
        blockers.push_back(NavBlocker::Box({0.0f, 0.0f}, {2.0f, 0.1f}, 15.0f));
        blockers.push_back(NavBlocker::Box({-1.5f, -2.5f}, {0.15f, 1.3f}, -35.0f));
        blockers.push_back(NavBlocker::Box({1.8f, 2.3f}, {0.9f, 0.3f}, 60.0f));
        graph.Scan(blockers);
    }
    GridGraph graph;
};

// Compares lengths and not the paths themselves, because several shortest paths can exist.
TEST_F(GridGraphPath, AStarPathsAreValidAndShortest) {
    const std::vector<std::pair<Vec2, Vec2>> trips{
        {{-2.5f, -3.5f}, {2.5f, 3.5f}}, {{-1.0f, 1.5f}, {2.5f, 3.5f}},   // from inside a closed ring
        {{1.2f, -1.0f}, {-2.8f, 3.8f}}, {{-2.0f, -1.0f}, {0.5f, 1.0f}},
        {{0.0f, -3.9f}, {0.0f, 3.9f}},  {{2.5f, 0.5f}, {2.5f, 0.5f}},
    };
    for (const auto& [from, to] : trips) {
        const int start = NodeOf(graph, from);
        const int goal = NodeOf(graph, to);
        const std::optional<double> shortest = ShortestLength(graph, start, goal);
        // The areas must agree with a search of the whole grid.
        ASSERT_EQ(graph.IsPathPossible(start, goal), shortest.has_value()) << from.x << ", " << from.y;
        const std::vector<Vec2> path = graph.FindPath(from, to);
        // A trip from a point to itself must give a path too, of length 0; an empty path means
        // that there is no way.
        ASSERT_EQ(path.empty(), !shortest.has_value());
        if (path.empty()) {
            continue;
        }
        // A path runs between node centres, so it starts at the centre nearest the point asked for
        // and not at that point.
        EXPECT_EQ(path.front(), graph.NodePosition(start));
        EXPECT_EQ(path.back(), graph.NodePosition(goal));
        double length = 0.0;
        for (size_t i = 1; i < path.size(); ++i) {
            const int a = NodeOf(graph, path[i - 1]);
            const int b = NodeOf(graph, path[i]);
            ASSERT_TRUE(IsValidStep(graph, a, b)) << "step " << i;
            // Divided by the spacing to get node steps, the unit that ShortestLength works in.
            length += Vec2::Distance(path[i - 1], path[i]) / SPACING;
        }
        // The positions are floats, so small errors add up along the path.
        EXPECT_NEAR(length, *shortest, 1e-3);
    }
}

// Smoothing may drop points but must keep both ends and must not lead a straight piece over a
// blocked cell.
TEST_F(GridGraphPath, SmoothedPathsTouchOnlyWalkableCells) {
    const std::vector<std::pair<Vec2, Vec2>> trips{
        {{-2.5f, -3.5f}, {2.5f, 3.5f}}, {{1.2f, -1.0f}, {-2.8f, 3.8f}}, {{-2.0f, -1.0f}, {0.5f, 1.0f}},
        {{0.0f, -3.9f}, {0.0f, 3.9f}},  {{2.9f, -3.9f}, {-2.9f, 0.5f}},
    };
    int corners = 0;
    for (const auto& [from, to] : trips) {
        const std::vector<Vec2> path = graph.FindPath(from, to);
        ASSERT_FALSE(path.empty());
        const std::vector<Vec2> smooth = graph.SmoothPath(path);
        ASSERT_GE(smooth.size(), 2u);
        EXPECT_EQ(smooth.front(), path.front());
        EXPECT_EQ(smooth.back(), path.back());
        EXPECT_LT(smooth.size(), path.size());
        // The points between the two ends are the turns left after smoothing.
        corners += static_cast<int>(smooth.size()) - 2;
        for (size_t i = 1; i < smooth.size(); ++i) {
            const Vec2 a = smooth[i - 1];
            const Vec2 b = smooth[i];
            // Samples lie at most 0.005 apart, a twentieth of a cell. The added 1 keeps the
            // divisor below above zero for a very short piece.
            const int samples = static_cast<int>(Vec2::Distance(a, b) / 0.005f) + 1;
            for (int k = 0; k <= samples; ++k) {
                const Vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(samples));
                const std::optional<int> node = graph.NodeAt(p);
                ASSERT_TRUE(node && graph.IsWalkable(*node)) << "segment " << i << " crosses a blocked cell at " << p.x << ", " << p.y;
            }
        }
    }
    EXPECT_GT(corners, 0);  // the scene must make some paths turn
}

// The trip covers 16 columns and 13 rows, so no single direction of step fits it and the raw path
// must bend. With nothing in the way, smoothing leaves the two ends.
TEST(GridGraph, SmoothPathOnOpenFloorIsOneStraightLine) {
    const GridGraph graph = SmallGraph();
    const std::vector<Vec2> path = graph.FindPath({-0.85f, -0.95f}, {0.75f, 0.35f});
    ASSERT_GT(path.size(), 10u);
    const std::vector<Vec2> smooth = graph.SmoothPath(path);
    EXPECT_EQ(smooth, (std::vector<Vec2>{path.front(), path.back()}));
}

// Many updates before a question, as a frame in a pile of lines makes them:
// one labelling at the question, and the answers of a full scan. The first
// update closes a ring, the second opens it again, the third closes it once more.
TEST(GridGraph, UpdatesLabelOnceWhenNextAsked) {
    const NavBounds world{-2.0f, 2.0f, -2.0f, 2.0f};
    const std::vector<NavBlocker> ring = Ring({0.0f, 0.0f}, 0.95f);
    const NavBounds around = BoundsOf(ring);
    GridGraph updated(world, SPACING);
    updated.Scan({});
    // This question does the labelling for the scan, so the count taken next is a settled starting
    // point.
    EXPECT_EQ(updated.AreaCount(), 1);
    const int refreshesBefore = updated.AreaRefreshCount();
    updated.UpdateBounds(around, ring);
    updated.UpdateBounds(around, {});
    updated.UpdateBounds(around, ring);
    // Changing nodes does not label the areas; that waits for a question that needs them.
    EXPECT_EQ(updated.AreaRefreshCount(), refreshesBefore);
    // Node (20, 20) is at (0.05, 0.05), inside the ring; (1, 1) is near the lower left corner,
    // outside it.
    const int inside = updated.NodeIndex(20, 20);
    const int outside = updated.NodeIndex(1, 1);
    EXPECT_FALSE(updated.IsPathPossible(inside, outside));
    // Three updates cost one labelling, and it has to reflect the last of them, which closed the
    // ring.
    EXPECT_EQ(updated.AreaRefreshCount(), refreshesBefore + 1);

    GridGraph scanned(world, SPACING);
    scanned.Scan(ring);
    ExpectSameGraph(updated, scanned);
    // The inside of the ring and the floor around it.
    EXPECT_EQ(updated.AreaCount(), 2);
    EXPECT_EQ(updated.AreaRefreshCount(), refreshesBefore + 1);  // asked again, nothing changed
}
