// Rings of the shipped template (Lines/Ring), made dynamic and dropped into a
// box, played for 10 seconds of virtual time at 60 frames a second with the
// game's line behaviours and walking graph running. Two scenes:
//
// - piled: the rings fall in one column and come to rest overlapping, each
//   hiding the dots the others enclose and running at half local time;
// - side by side: the same rings in one row a little apart, never overlapping.
//
// Reported per scene, in milliseconds: Box2D's own step (box2d_*), our whole
// fixed step around it (step_*: sync, Box2D, overlap pass, callbacks,
// write-back) and the whole frame (frame_*), each as mean and worst over the
// run. Budgets (Release, this machine): piled 30 rings box2d_mean <= 0.06 and
// box2d_worst <= 0.5; piled 120 box2d_mean <= 0.55; side by side 120
// box2d_mean <= 0.32; no more than about 2.5x per doubling of rings.
//
// A run that has not finished its 10 seconds after MAX_WALL_SECONDS of real
// time stops there; virtual_s says how far it came. Every 0.1 s, as the bird
// does in play, the walking graph is asked whether a path is possible.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "game/Constants.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/PathGraph.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/timectl/TimedBody.h"
#include "support/WorldScene.h"
#include "world/DotLine.h"
#include "world/PathGraphRequests.h"

namespace {

using namespace inkloop;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float FRAME = 1.0f / 60.0f;
constexpr double VIRTUAL_SECONDS = 10.0;
constexpr double MAX_WALL_SECONDS = 120.0;
constexpr platform::NavBounds VISIBLE_WORLD{-5.625f, 5.625f, -10.0f, 10.0f};
constexpr float FLOOR_TOP = -9.0f;
constexpr float PILE_WIDTH = 9.0f;       // inside the walls
constexpr float SIDE_BY_SIDE_GAP = 2.5f;  // centre to centre; a ring is 2.1 across
constexpr int BIRD_QUESTION_FRAMES = 6;    // 0.1 s, the bird's pace
// A bird on the floor at one wall asking about a target at the other.
constexpr platform::Vec2 BIRD_AT{-4.0f, FLOOR_TOP + 0.5f};
constexpr platform::Vec2 BIRD_TARGET{4.0f, FLOOR_TOP + 0.5f};

struct Figures {
    double mean = 0.0;
    double worst = 0.0;
    int count = 0;

    void Add(double seconds) {
        mean += seconds;
        worst = std::max(worst, seconds);
        ++count;
    }
    [[nodiscard]] double MeanMs() const { return count > 0 ? 1e3 * mean / count : 0.0; }
    [[nodiscard]] double WorstMs() const { return 1e3 * worst; }
};

// Registered just before and just after the physics world: what lies between
// their fixed steps is the physics world's.
struct StepClock final : platform::EngineSystem {
    struct Timed {
        platform::PhysicsWorld* physics = nullptr;
        Figures* step = nullptr;
        Figures* box2d = nullptr;
    };
    StepClock(Clock::time_point& mark, Timed timed) : started(mark), figures(timed) {}
    void OnFixedStep(float) override {
        if (figures.step == nullptr) {
            started = Clock::now();
            return;
        }
        figures.step->Add(std::chrono::duration<double>(Clock::now() - started).count());
        figures.box2d->Add(figures.physics->Stats().box2dStepSeconds);
    }
    Clock::time_point& started;
    Timed figures;
};

// The shipped walking graph's settings; the benchmark stops on a defective file.
platform::NavSettings ShippedNavigation(const platform::Resources& resources) {
    std::string error;
    return platform::NavSettings::Load(resources.Root() / "Settings/Navigation.xml", error).value();
}

// The world the tests play (test::WorldScene) with the walking graph and a
// step timer on either side of the physics world.
class RingScene {
public:
    RingScene()
        : before(stepStarted, {}),
          world(INK, &before),
          after(stepStarted, {&world.physics, &step, &box2d}),
          graph(world.physics, ShippedNavigation(world.resources)) {
        world.scene.AddSystem(after);
        world.scene.AddSystem(graph);
        graph.SetVisibleWorld(VISIBLE_WORLD);
        PathGraphRequests::updateWithinBounds = [this](const platform::NavBounds& bounds) {
            graph.UpdateBounds(bounds);
        };
    }

    ~RingScene() {
        world.scene.Clear();
        world.scene.RemoveSystem(graph);
        world.scene.RemoveSystem(after);
        PathGraphRequests::updateWithinBounds = nullptr;
    }

    // A floor of the given inner width with walls, its top at FLOOR_TOP.
    void Box(float left, float width) {
        Obstacle("Floor", {left + 0.5f * width, FLOOR_TOP - 0.5f}, {width + 2.0f, 1.0f});
        Obstacle("LeftWall", {left - 0.5f, 0.0f}, {1.0f, 40.0f});
        Obstacle("RightWall", {left + width + 0.5f, 0.0f}, {1.0f, 40.0f});
    }

    // As a level places a ring and the level start adopts it, made dynamic.
    bool Ring(int index, Vec3 position, std::string& error) {
        auto ring = world.templates.Load("Prefabs/Lines/Ring", error);
        Ref<SceneObject> object = ring ? ring->Instantiate(world.scene, world.env.Get(), position, {}, error) : nullptr;
        if (!object) {
            return false;
        }
        object->SetName("Lines_" + std::to_string(index));
        DotLine& line = *object->GetComponent<DotLine>();
        line.time().body->SetBodyType(platform::BodyType::Dynamic);
        line.InitWithDots();
        return true;
    }

    // Plays until VIRTUAL_SECONDS or MAX_WALL_SECONDS, whichever comes first.
    void Play() {
        const auto started = Clock::now();
        const int frames = static_cast<int>(VIRTUAL_SECONDS / FRAME + 0.5);
        for (int i = 0; i < frames; ++i) {
            const auto frameStarted = Clock::now();
            world.Frame();
            if (i % BIRD_QUESTION_FRAMES == 0) {
                // As the bird asks whether its target can be reached; the
                // graph labels its areas for such questions.
                benchmark::DoNotOptimize(graph.IsPathPossible(BIRD_AT, BIRD_TARGET));
            }
            const auto frameEnded = Clock::now();
            frame.Add(std::chrono::duration<double>(frameEnded - frameStarted).count());
            maxContacts = std::max(maxContacts, world.physics.Stats().contacts);
            if (std::chrono::duration<double>(frameEnded - started).count() > MAX_WALL_SECONDS) {
                break;
            }
        }
    }

    Figures box2d;
    Figures step;
    Figures frame;
    int maxContacts = 0;

    platform::PhysicsWorld& Physics() { return world.physics; }

private:
    void Obstacle(const std::string& name, platform::Vec2 at, platform::Vec2 size) {
        Ref<SceneObject> object = world.scene.CreateObject(name, world.env.Get());
        object->SetLayer(platform::Layers::NameToLayer(Constants::OBSTACLE));
        object->GetTransform().SetPosition(at);
        object->AddComponent<platform::BoxCollider>()->SetSize(size);
    }

    static constexpr platform::Color INK{0.17f, 0.17f, 0.17f, 1.0f};

    Clock::time_point stepStarted;
    StepClock before;
    test::WorldScene world;
    StepClock after;
    platform::PathGraph graph;
};

enum class Layout { Piled, SideBySide };

void Run(benchmark::State& state, Layout layout) {
    const int rings = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RingScene level;
        std::string error;
        bool built = true;
        if (layout == Layout::Piled) {
            level.Box(-0.5f * PILE_WIDTH, PILE_WIDTH);
            for (int i = 0; i < rings && built; ++i) {
                // A loose column over the box's width: each ring well off the one below.
                const float x = 3.2f * static_cast<float>((i * 7) % 9 - 4) / 4.0f;
                built = level.Ring(i, {x, FLOOR_TOP + 2.0f + 0.7f * static_cast<float>(i), 0.0f}, error);
            }
        } else {
            const float width = SIDE_BY_SIDE_GAP * static_cast<float>(rings);
            level.Box(-0.5f * width, width);
            for (int i = 0; i < rings && built; ++i) {
                const float x = -0.5f * width + SIDE_BY_SIDE_GAP * (static_cast<float>(i) + 0.5f);
                built = level.Ring(i, {x, FLOOR_TOP + 2.0f, 0.0f}, error);
            }
        }
        if (!built) {
            state.SkipWithError(error.c_str());
            return;
        }
        level.Play();
        state.counters["box2d_mean"] = level.box2d.MeanMs();
        state.counters["box2d_worst"] = level.box2d.WorstMs();
        state.counters["step_mean"] = level.step.MeanMs();
        state.counters["step_worst"] = level.step.WorstMs();
        state.counters["frame_mean"] = level.frame.MeanMs();
        state.counters["frame_worst"] = level.frame.WorstMs();
        state.counters["virtual_s"] = level.frame.count * FRAME;
        state.counters["contacts"] = level.maxContacts;
        state.counters["proxies"] = level.Physics().Stats().proxies;
    }
}

void BM_RingPile(benchmark::State& state) { Run(state, Layout::Piled); }
BENCHMARK(BM_RingPile)->Arg(10)->Arg(30)->Arg(60)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RingsSideBySide(benchmark::State& state) { Run(state, Layout::SideBySide); }
BENCHMARK(BM_RingsSideBySide)->Arg(10)->Arg(30)->Arg(60)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
