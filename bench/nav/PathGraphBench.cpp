// The walking graph scanned from a physics world holding a level's worth of
// colliders, against its budgets: full scan under 5 ms, an update within one
// ring's bounds under 0.5 ms, 1000 path-possible queries under 0.1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/nav/PathGraph.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"

using namespace inkloop::platform;

namespace {

// Builds the same seeded level for each benchmark and times one kind of work on its walking graph:
// a scan, an update inside one ring's bounds, or a batch of 1000 path queries. Level wires the
// physics world and the graph into one scene, then fills it with rings, boxes and strokes. The
// benchmarks that update or query scan once before their timed loop, so that they work on a
// finished graph. The library may call a benchmark function several times, and each call builds
// its own Level.
constexpr NavBounds VISIBLE_WORLD{-5.625f, 5.625f, -10.0f, 10.0f};
constexpr int RINGS = 10;
constexpr float RING_RADIUS = 1.0f;
constexpr float DOT_GAP = 0.05f;  // a ring of radius 1 has 126 dots
constexpr float DOT_RADIUS = 0.06f;
constexpr float BAND_HALF_WIDTH = 0.048f;
constexpr int BOXES = 20;
constexpr int STROKES = 2;
constexpr int STROKE_POINTS = 300;

PhysicsSettings Layered() {
    std::string error;
    auto settings = PhysicsSettings::Parse(
        "<Physics>"
        "<Layer index=\"0\" name=\"Default\" collidesWith=\"Default\"/>"
        "<Layer index=\"8\" name=\"Band\"/>"
        "<Layer index=\"9\" name=\"Wall\"/>"
        "</Physics>",
        "bench physics", error);
    // The layer names must be registered before any collider is made, because Level looks its
    // layers up by name. Its constructor calls this while making the physics world, ahead of the
    // first object.
    settings->DefineLayers();
    return *settings;
}

NavSettings WallMask() {
    NavSettings settings;
    // Dots, boxes and strokes are on Wall. A ring's solid band is on Band, outside this mask, so
    // the graph meets a ring through its dots.
    settings.navMask = {"Wall"};
    return settings;
}

// A closed band of two circles, outer and inner, as a ring's solid collider.
std::vector<Vec2> BandOutline(float radius, int points) {
    std::vector<Vec2> outline;
    // Both loops include their end point, so each circle comes back to angle 0 and closes. With
    // 125 points the outline has 2 * 126 = 252 corners.
    for (int i = 0; i <= points; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(points);
        outline.push_back(Vec2{std::cos(a), std::sin(a)} * (radius + BAND_HALF_WIDTH));
    }
    // The inner circle runs the opposite way round, which joins the two circles by a seam of no
    // width at angle 0 and leaves the middle as a hole.
    for (int i = points; i >= 0; --i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(points);
        outline.push_back(Vec2{std::cos(a), std::sin(a)} * (radius - BAND_HALF_WIDTH));
    }
    return outline;
}

// A wavy released stroke: a band around a polyline, both sides in one outline.
std::vector<Vec2> StrokeOutline(Vec2 start, float length) {
    std::vector<Vec2> top;
    std::vector<Vec2> bottom;
    for (int i = 0; i < STROKE_POINTS / 2; ++i) {
        // Dividing by one less than the count makes t reach exactly 1 at the last of the 150
        // steps, so the stroke spans its full length.
        const float t = static_cast<float>(i) / static_cast<float>(STROKE_POINTS / 2 - 1);
        const Vec2 p = start + Vec2{t * length, 0.4f * std::sin(t * 6.0f)};
        top.push_back(p + Vec2{0.0f, BAND_HALF_WIDTH});
        bottom.push_back(p - Vec2{0.0f, BAND_HALF_WIDTH});
    }
    // The bottom side is appended backwards, so the outline goes out along the top and returns
    // underneath without crossing itself: 150 + 150 = 300 points.
    top.insert(top.end(), bottom.rbegin(), bottom.rend());
    return top;
}

struct Level {
    Scene scene;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<PathGraph> graph;
    std::vector<Ref<SceneObject>> rings;

    Level() {
        physics = std::make_unique<PhysicsWorld>(scene, Layered());
        scene.AddSystem(*physics);
        graph = std::make_unique<PathGraph>(*physics, WallMask());
        scene.AddSystem(*graph);
        graph->SetVisibleWorld(VISIBLE_WORLD);
        // A fixed seed keeps the level the same from run to run, so timings can be compared.
        // Rings, boxes and strokes draw from this one generator in turn; an extra draw anywhere
        // shifts everything placed after it.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(VISIBLE_WORLD.minX + 1.0f, VISIBLE_WORLD.maxX - 1.0f);
        std::uniform_real_distribution<float> y(VISIBLE_WORLD.minY + 1.0f, VISIBLE_WORLD.maxY - 1.0f);
        std::uniform_real_distribution<float> length(0.6f, 3.0f);
        std::uniform_real_distribution<float> angle(-60.0f, 60.0f);
        for (int i = 0; i < RINGS; ++i) {
            AddRing({x(random), y(random)});
        }
        for (int i = 0; i < BOXES; ++i) {
            auto box = scene.CreateObject("Box");
            box->SetLayer(Layers::NameToLayer("Wall"));
            box->GetTransform().SetPosition(Vec2{x(random), y(random)});
            box->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle(random)});
            box->AddComponent<BoxCollider>()->SetSize({length(random), 0.3f});
        }
        for (int i = 0; i < STROKES; ++i) {
            auto stroke = scene.CreateObject("Stroke");
            stroke->SetLayer(Layers::NameToLayer("Wall"));
            stroke->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
            // The stroke is 4 long and starts 2 to the left of the drawn x, which centres it
            // there. The object stays at the origin and the points carry the position.
            stroke->AddComponent<PolygonCollider>()->SetPoints(StrokeOutline({x(random) - 2.0f, y(random)}, 4.0f));
        }
    }
    // The body runs before the members are destroyed, so the scene is emptied while the physics
    // world and the graph it was given by reference still exist.
    ~Level() { scene.Clear(); }

    void AddRing(Vec2 center) {
        auto ring = scene.CreateObject("Ring");
        ring->SetLayer(Layers::NameToLayer("Band"));
        ring->GetTransform().SetPosition(center);
        ring->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
        // The cast drops the fraction: 2π * 1 / 0.05 = 125.66 gives 125 dots, about 0.0503 apart.
        // Each dot is 0.12 across, so neighbours overlap and the ring has no gaps.
        const int dots = static_cast<int>(2.0f * PI * RING_RADIUS / DOT_GAP);
        ring->AddComponent<PolygonCollider>()->SetPoints(BandOutline(RING_RADIUS, dots));
        for (int i = 0; i < dots; ++i) {
            const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(dots);
            auto dot = scene.CreateObject("Dot", ring.Get());
            dot->SetLayer(Layers::NameToLayer("Wall"));
            // The position is local to the ring, so moving the ring's transform carries all its
            // dots along.
            dot->GetTransform().SetLocalPosition(Vec2{std::cos(a), std::sin(a)} * RING_RADIUS);
            dot->AddComponent<CircleCollider>()->SetRadius(DOT_RADIUS);
        }
        rings.push_back(ring);
    }
};

// Steady state: the strokes' pieces are kept after the first scan.
void BM_ScanFromPhysics(benchmark::State& state) {
    Level level;
    level.graph->Scan();
    for (auto _ : state) {
        level.graph->Scan();
        benchmark::DoNotOptimize(level.graph->Graph()->AreaCount());
    }
    state.counters["nodes"] = level.graph->Graph()->NodeCount();
    state.counters["areas"] = level.graph->Graph()->AreaCount();
}
BENCHMARK(BM_ScanFromPhysics)->Unit(benchmark::kMicrosecond);

// The first scan of a level, the strokes decomposed from scratch.
void BM_FirstScanFromPhysics(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        state.PauseTiming();
        // A new graph for each pass, in place of the level's own, is what makes every timed scan a
        // first one. It is built and given its bounds with the timer paused.
        PathGraph graph(*level.physics, WallMask());
        graph.SetVisibleWorld(VISIBLE_WORLD);
        state.ResumeTiming();
        graph.Scan();
        benchmark::DoNotOptimize(graph.Graph()->AreaCount());
    }
}
BENCHMARK(BM_FirstScanFromPhysics)->Unit(benchmark::kMicrosecond);

// A ring that moves a few centimetres between two overlap checks and asks for
// its bounds (where it was and where it is) to be updated.
void BM_UpdateRingBounds(benchmark::State& state) {
    Level level;
    level.graph->Scan();
    Transform& ring = level.rings.front()->GetTransform();
    const Vec3 at = ring.Position();
    const Vec3 shift{0.06f, -0.04f, 0.0f};
    const float reach = RING_RADIUS + DOT_RADIUS;
    // One box covers both places of the ring, so it serves the move out and the move back. The
    // dots reach farthest, 1.06 from the centre, which makes it 2.12 + 0.06 = 2.18 wide and 2.12 +
    // 0.04 = 2.16 high. The corners rely on the shift going right and down; another direction
    // needs other sides extended.
    const NavBounds swept{at.x - reach, at.x + shift.x + reach, at.y + shift.y - reach, at.y + reach};
    int next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The ring alternates between its two places, so each update follows a real move.
        ring.SetPosition(next == 1 ? at + shift : at);
        next = 1 - next;
        state.ResumeTiming();
        level.graph->UpdateBounds(swept);
        benchmark::DoNotOptimize(level.graph->Graph()->AreaCount());
    }
    state.counters["width"] = swept.Width();
    state.counters["height"] = swept.Height();
}
BENCHMARK(BM_UpdateRingBounds)->Unit(benchmark::kMicrosecond);

// The bird's question, a thousand times: nearest walkable nodes to two points,
// then whether they share an area.
void BM_PathPossibleFromPoints1000(benchmark::State& state) {
    Level level;
    level.graph->Scan();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(VISIBLE_WORLD.minX, VISIBLE_WORLD.maxX);
    std::uniform_real_distribution<float> y(VISIBLE_WORLD.minY, VISIBLE_WORLD.maxY);
    std::vector<Vec2> points;
    // 2000 points make 1000 pairs, drawn ahead so that the timed loop holds queries only.
    for (int i = 0; i < 2000; ++i) {
        points.push_back({x(random), y(random)});
    }
    int possible = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one pass of 1000 queries and not a sum over
        // all passes.
        possible = 0;
        for (int i = 0; i < 1000; ++i) {
            possible += level.graph->IsPathPossible(points[2 * i], points[2 * i + 1]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(possible);
    }
    state.counters["possible"] = possible;
}
BENCHMARK(BM_PathPossibleFromPoints1000)->Unit(benchmark::kMicrosecond);

// The same with the nodes already known, as the level's checks hold them.
void BM_PathPossibleNodes1000(benchmark::State& state) {
    Level level;
    level.graph->Scan();
    std::mt19937 random(13);
    // Both ends of this distribution are included, hence the - 1. The scan has to come first, as
    // the range is taken from the scanned graph.
    std::uniform_int_distribution<int> node(0, level.graph->Graph()->NodeCount() - 1);
    std::vector<int> nodes;
    for (int i = 0; i < 2000; ++i) {
        nodes.push_back(node(random));
    }
    for (auto _ : state) {
        int possible = 0;
        for (int i = 0; i < 1000; ++i) {
            possible += level.graph->IsPathPossible(nodes[2 * i], nodes[2 * i + 1]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(possible);
    }
}
BENCHMARK(BM_PathPossibleNodes1000)->Unit(benchmark::kMicrosecond);

}  // namespace
