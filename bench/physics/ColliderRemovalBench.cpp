// Tearing down a pile of overlapping static boxes: each pair of them is known
// to our overlap pass, so the world holds about n²/2 pairs, and removing one
// box must cost what its own pairs cost, not what all of them do.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

using namespace inkloop::platform;

namespace {

constexpr int OBSTACLE_LAYER = 12;

void TearDownOverlappingBoxes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Layers::Reset();
    Layers::Define(OBSTACLE_LAYER, "Obstacle");
    PhysicsSettings settings;
    settings.SetCollides(OBSTACLE_LAYER, OBSTACLE_LAYER, true);
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        auto world = std::make_unique<PhysicsWorld>(scene, settings);
        scene.AddSystem(*world);
        std::vector<Ref<SceneObject>> boxes;
        for (int i = 0; i < count; ++i) {
            auto box = scene.CreateObject("Box");
            box->SetLayer(OBSTACLE_LAYER);
            box->GetTransform().SetPosition({0.001f * static_cast<float>(i), 0.0f, 0.0f});
            box->AddComponent<BoxCollider>()->SetSize({1.0f, 1.0f});
            boxes.push_back(box);
        }
        world->OnFixedStep(0.02f);  // every pair of boxes overlaps and is known
        state.ResumeTiming();
        for (auto& box : boxes) {
            scene.DestroyImmediate(*box);
        }
        world->OnFixedStep(0.02f);  // the ends of all those pairs are delivered
        state.PauseTiming();
        boxes.clear();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["boxes"] = count;
}

}  // namespace

BENCHMARK(TearDownOverlappingBoxes)->Arg(500)->Arg(2500)->Unit(benchmark::kMillisecond)->Iterations(1);
