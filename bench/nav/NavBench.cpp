// The walking graph against its budgets, on a level's worth of blockers:
// full scan under 5 ms, an update of one ring's bounds under 0.5 ms,
// 1000 path-possible queries under 0.1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/nav/GridGraph.h"
#include "platform/nav/NavSettings.h"

using namespace inkloop::platform;

namespace {

constexpr NavBounds VISIBLE_WORLD{-5.625f, 5.625f, -10.0f, 10.0f};
constexpr int RINGS = 10;
constexpr int DOTS_PER_RING = 150;
constexpr float DOT_RADIUS = 0.06f;
// The dots stand about 0.04 apart on this circle (5.97 units round, 150 dots) and are 0.12 wide,
// so neighbours overlap and the ring is a closed wall.
constexpr float RING_RADIUS = 0.95f;
constexpr int BOXES = 20;

// Appends exactly DOTS_PER_RING circles in one run; BM_UpdateRingBounds counts on that to cut the
// first ring out of the list.
void AddRing(std::vector<NavBlocker>& blockers, Vec2 center) {
    for (int i = 0; i < DOTS_PER_RING; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / DOTS_PER_RING;
        blockers.push_back(NavBlocker::Circle(center + Vec2{std::cos(angle), std::sin(angle)} * RING_RADIUS, DOT_RADIUS));
    }
}

// The first ring's dots come first, so a test can move that ring alone.
struct Level {
    std::vector<Vec2> ringCenters;
    std::vector<NavBlocker> boxes;

    // Only ring 0 takes the shift, so two calls with different shifts give lists that differ in
    // their first 150 entries alone. The whole level comes to 10 * 150 + 20 = 1520 blockers.
    [[nodiscard]] std::vector<NavBlocker> Blockers(Vec2 firstRingShift = {}) const {
        std::vector<NavBlocker> blockers;
        for (size_t i = 0; i < ringCenters.size(); ++i) {
            AddRing(blockers, ringCenters[i] + (i == 0 ? firstRingShift : Vec2{}));
        }
        blockers.insert(blockers.end(), boxes.begin(), boxes.end());
        return blockers;
    }
};

Level MakeLevel() {
    // The fixed seed gives every benchmark in a run the same level. All values come from one
    // generator, so adding, removing or reordering a draw moves everything after it.
    std::mt19937 random(7);
    // Centres keep 1 unit from the edges. A ring reaches 0.95 + 0.06 = 1.01 from its centre, so it
    // can pass the edge by about 0.01 at most.
    std::uniform_real_distribution<float> x(VISIBLE_WORLD.minX + 1.0f, VISIBLE_WORLD.maxX - 1.0f);
    std::uniform_real_distribution<float> y(VISIBLE_WORLD.minY + 1.0f, VISIBLE_WORLD.maxY - 1.0f);
    std::uniform_real_distribution<float> length(0.3f, 1.5f);
    std::uniform_real_distribution<float> angle(-60.0f, 60.0f);
    Level level;
    for (int i = 0; i < RINGS; ++i) {
        level.ringCenters.push_back({x(random), y(random)});
    }
    for (int i = 0; i < BOXES; ++i) {
        level.boxes.push_back(NavBlocker::Box({x(random), y(random)}, {length(random), 0.15f}, angle(random)));
    }
    return level;
}

// Default settings decide the spacing and how the graph's bounds follow from the visible world.
// The callers run a full Scan before they update or query the graph.
GridGraph MakeGraph() {
    const NavSettings settings;
    return GridGraph(settings.GraphBounds(VISIBLE_WORLD), settings.nodeSpacing);
}

NavBounds BoundsOf(std::span<const NavBlocker> blockers) {
    // Starts from the first blocker rather than from a zero box, which would pull the origin into
    // the result. The span must therefore not be empty.
    NavBounds bounds = blockers.front().Bounds();
    for (const NavBlocker& blocker : blockers) {
        bounds = NavBounds::Union(bounds, blocker.Bounds());
    }
    return bounds;
}

// What the caller does before an update: keep the blockers that reach the bounds.
std::vector<NavBlocker> Touching(const std::vector<NavBlocker>& blockers, const NavBounds& bounds, float nodeRadius) {
    // Nodes have a radius, so a blocker just outside the bounds can still reach a node inside
    // them. Filtering by the bare bounds would drop it and leave that node open.
    const NavBounds reach = bounds.Inflated(nodeRadius);
    std::vector<NavBlocker> touching;
    for (const NavBlocker& blocker : blockers) {
        if (blocker.Bounds().Overlaps(reach)) {
            touching.push_back(blocker);
        }
    }
    return touching;
}

void BM_FullScan(benchmark::State& state) {
    const std::vector<NavBlocker> blockers = MakeLevel().Blockers();
    GridGraph graph = MakeGraph();
    for (auto _ : state) {
        // The same list is scanned again on the same graph, so each iteration does equal work.
        graph.Scan(blockers);
        benchmark::DoNotOptimize(graph.AreaCount());
    }
    state.counters["nodes"] = graph.NodeCount();
    state.counters["blockers"] = static_cast<double>(blockers.size());
    state.counters["areas"] = graph.AreaCount();
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMicrosecond);

// A ring sliding back and forth by a few centimetres, as an overlapping ring does
// between two overlap checks; the update covers where it was and where it is.
void BM_UpdateRingBounds(benchmark::State& state) {
    const Level level = MakeLevel();
    // The second scene moves the first ring by (0.06, -0.04), about 0.07 units; everything else is
    // identical.
    const std::vector<NavBlocker> scenes[2] = {level.Blockers(), level.Blockers({0.06f, -0.04f})};
    // The spans view the vectors in scenes, which must stay unchanged while they are in use. The
    // first 150 entries are ring 0 because Blockers adds the rings in order, before the boxes.
    const std::span<const NavBlocker> rings[2] = {std::span(scenes[0]).first(DOTS_PER_RING),
                                                  std::span(scenes[1]).first(DOTS_PER_RING)};
    // Covers both positions, so nodes the ring leaves are opened as well as new ones closed. A
    // ring 2.02 across, shifted by 0.06 and 0.04, gives about 2.08 by 2.06.
    const NavBounds swept = NavBounds::Union(BoundsOf(rings[0]), BoundsOf(rings[1]));
    GridGraph graph = MakeGraph();
    graph.Scan(scenes[0]);
    // The graph has just been scanned with scene 0, so the first update goes to scene 1.
    // Alternating from there makes every update move the ring.
    int next = 1;
    for (auto _ : state) {
        // The filtering is inside the timed loop on purpose: the caller pays for it with every
        // update.
        graph.UpdateBounds(swept, Touching(scenes[next], swept, graph.NodeRadius()));
        benchmark::DoNotOptimize(graph.AreaCount());
        next = 1 - next;
    }
    state.counters["width"] = swept.Width();
    state.counters["height"] = swept.Height();
}
BENCHMARK(BM_UpdateRingBounds)->Unit(benchmark::kMicrosecond);

// An update that re-evaluates one node: nearly all of its time is the global area refresh.
void BM_UpdateOneNode(benchmark::State& state) {
    GridGraph graph = MakeGraph();
    graph.Scan(MakeLevel().Blockers());
    for (auto _ : state) {
        // The bounds are a single point at the origin, and the empty list offers no blocker there.
        graph.UpdateBounds({0.0f, 0.0f, 0.0f, 0.0f}, {});
        benchmark::DoNotOptimize(graph.AreaCount());
    }
}
BENCHMARK(BM_UpdateOneNode)->Unit(benchmark::kMicrosecond);

// Its own seed keeps the queries independent of the level's layout. Points cover the whole visible
// world and may fall on a blocker.
std::vector<Vec2> RandomPoints(int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(VISIBLE_WORLD.minX, VISIBLE_WORLD.maxX);
    std::uniform_real_distribution<float> y(VISIBLE_WORLD.minY, VISIBLE_WORLD.maxY);
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({x(random), y(random)});
    }
    return points;
}

void BM_PathPossible1000(benchmark::State& state) {
    GridGraph graph = MakeGraph();
    graph.Scan(MakeLevel().Blockers());
    // Two points for each query: query i goes from point 2i to point 2i + 1, so the last one uses
    // 1998 and 1999.
    const std::vector<Vec2> points = RandomPoints(2000);
    int possible = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports how many of 1000 queries succeed and not a
        // sum over iterations.
        possible = 0;
        for (int i = 0; i < 1000; ++i) {
            possible += graph.IsPathPossible(points[2 * i], points[2 * i + 1]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(possible);
    }
    state.counters["possible"] = possible;
}
BENCHMARK(BM_PathPossible1000)->Unit(benchmark::kMicrosecond);

// The bird's check: nearest node to it and to a target, then the area test.
void BM_NearestThenPathPossible1000(benchmark::State& state) {
    GridGraph graph = MakeGraph();
    graph.Scan(MakeLevel().Blockers());
    const std::vector<Vec2> points = RandomPoints(2000);
    for (auto _ : state) {
        int possible = 0;
        for (int i = 0; i < 1000; ++i) {
            const std::optional<int> from = graph.NearestWalkableNode(points[2 * i], 1.0f);
            const std::optional<int> to = graph.NearestWalkableNode(points[2 * i + 1], 1.0f);
            // A point with no walkable node found for it counts as not possible; testing both
            // optionals first keeps an empty one from being dereferenced.
            possible += from && to && graph.IsPathPossible(*from, *to) ? 1 : 0;
        }
        benchmark::DoNotOptimize(possible);
    }
}
BENCHMARK(BM_NearestThenPathPossible1000)->Unit(benchmark::kMicrosecond);

// Corner to corner of the visible world, the longest trip a bird makes.
void BM_FindAndSmoothPath(benchmark::State& state) {
    GridGraph graph = MakeGraph();
    graph.Scan(MakeLevel().Blockers());
    // Both end nodes are looked up once, before the loop, so only the search and the smoothing are
    // timed.
    const int from = *graph.NearestWalkableNode({VISIBLE_WORLD.minX, VISIBLE_WORLD.minY}, 2.0f);
    const int to = *graph.NearestWalkableNode({VISIBLE_WORLD.maxX, VISIBLE_WORLD.maxY}, 2.0f);
    size_t points = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const std::vector<Vec2> path = graph.FindPath(from, to);
        const std::vector<Vec2> smooth = graph.SmoothPath(path);
        points = path.size();
        corners = smooth.size();
        benchmark::DoNotOptimize(smooth.data());
    }
    // An empty path would time a failed search, so the result is marked as an error instead of
    // being reported as a fast one.
    if (points == 0) {
        state.SkipWithError("the level leaves no path between the corners");
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["smoothed"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindAndSmoothPath)->Unit(benchmark::kMicrosecond);

}  // namespace
