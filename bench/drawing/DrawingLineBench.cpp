// What one accepted point costs the stroke being drawn, up to a whole ink's
// worth of points (1200): DrawingLine::AddPoint grows the band and hands the
// collider its outline; the drawing controller then queries the stroke's own
// layer (a circle overlap for a short step), which makes the physics rebuild
// the changed shape. Both are measured together, as the game pays them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "drawing/DrawingLine.h"
#include "game/Constants.h"
#include "platform/content/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

constexpr int POINTS = Constants::DOT_COUNT;
constexpr float STEP = 0.05f;        // one dot gap between accepted points
constexpr float DOT_RADIUS = 0.06f;  // the shipped dot's

// A stroke that winds over the screen the way a player's does: a slow spiral
// with a wobble, never crossing itself.
Vec2 StrokePoint(int i) {
    const float along = static_cast<float>(i) * STEP;
    const float angle = along / (0.6f + along * 0.05f);
    const float radius = 0.6f + along * 0.05f + 0.03f * std::sin(along * 9.0f);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

struct StrokeScene {
    Scene scene;
    std::unique_ptr<PhysicsWorld> physics;
    Ref<DrawingLine> stroke;
    unsigned strokeMask = 0;

    StrokeScene() {
        Resources resources(std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources");
        physics = std::make_unique<PhysicsWorld>(scene, PhysicsSettings::Load(resources));
        scene.AddSystem(*physics);
        strokeMask = Layers::Mask({Constants::DRAWING_LINE});
        auto object = scene.CreateObject("DrawingLine_0", nullptr, true);
        object->SetLayer(Layers::NameToLayer(Constants::DRAWING_LINE));
        object->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
        object->AddComponent<PolygonCollider>();
        object->AddComponent<LineRenderer>()->SetWidth(0.12f);
        stroke = object->AddComponent<DrawingLine>();
        scene.Wake(*object);
    }
};

void BM_StrokePointWithQuery(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<StrokeScene>();
        state.ResumeTiming();
        for (int i = 0; i < POINTS; ++i) {
            const Vec2 p = StrokePoint(i);
            world->stroke->AddPoint(Vec3{p.x, p.y, 0.0f});
            // The short step's probe, 2r ahead of the newest point.
            const Vec2 ahead = StrokePoint(i + 2);
            benchmark::DoNotOptimize(world->physics->OverlapCircle(ahead, DOT_RADIUS, world->strokeMask));
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(POINTS) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrokePointWithQuery)->Unit(benchmark::kMillisecond);

void BM_StrokePointAlone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<StrokeScene>();
        state.ResumeTiming();
        for (int i = 0; i < POINTS; ++i) {
            const Vec2 p = StrokePoint(i);
            world->stroke->AddPoint(Vec3{p.x, p.y, 0.0f});
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(POINTS) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrokePointAlone)->Unit(benchmark::kMillisecond);

}  // namespace
