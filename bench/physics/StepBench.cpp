// One physics step of a busy level against its budget of 1 ms: 10 drawn rings
// (a dynamic body each, a band of about 300 points thinned at 0.05 as the game
// thins a finished line, and 150 dots as child colliders) tumbling with 20
// dynamic obstacles onto a floor between walls. The level is dropped again
// every 3 seconds so that the step never measures a world gone to sleep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"

using namespace inkloop::platform;

namespace {

constexpr int RINGS = 10;
constexpr int DOTS_PER_RING = 150;
constexpr int OBSTACLES = 20;
constexpr float RING_RADIUS = 0.9f;
constexpr float DOT_RADIUS = 0.06f;
constexpr float HALF_WIDTH = 0.048f;  // 0.8 of the dot, as the game wraps its strokes
constexpr float STEP = 0.02f;
constexpr int STEPS_PER_DROP = 150;

// The band the game wraps around a stroke: one side appended, the other inserted at the front.
std::vector<Vec2> Band(const std::vector<Vec2>& stroke) {
    std::deque<Vec2> outline;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        const Vec2 d = i == 0 ? Vec2{} : stroke[i] - stroke[i - 1];
        const float angle = std::atan2(d.x, -d.y);
        const Vec2 u{std::cos(angle), std::sin(angle)};
        outline.push_back(stroke[i] + u * HALF_WIDTH);
        outline.push_front(stroke[i] - u * HALF_WIDTH);
    }
    return {outline.begin(), outline.end()};
}

// Douglas-Peucker over the open outline, as the game thins a band when the line is done.
void Thin(const std::vector<Vec2>& points, std::size_t first, std::size_t last, float tolerance,
          std::vector<Vec2>& out) {
    float farthest = 0.0f;
    std::size_t at = first;
    const Vec2 a = points[first];
    const Vec2 ab = points[last] - a;
    const float length = std::max(ab.Magnitude(), 1e-6f);
    for (std::size_t i = first + 1; i < last; ++i) {
        const float d = std::fabs(Vec2::Cross(ab, points[i] - a)) / length;
        if (d > farthest) {
            farthest = d;
            at = i;
        }
    }
    if (farthest > tolerance) {
        Thin(points, first, at, tolerance, out);
        Thin(points, at, last, tolerance, out);
    } else {
        out.push_back(points[last]);
    }
}

std::vector<Vec2> Thinned(const std::vector<Vec2>& points, float tolerance) {
    std::vector<Vec2> out{points.front()};
    Thin(points, 0, points.size() - 1, tolerance, out);
    return out;
}

struct Level {
    struct Placed {
        Ref<SceneObject> object;
        Vec2 start;
    };

    Scene scene;
    std::unique_ptr<PhysicsWorld> world;
    std::vector<Placed> placed;

    float thinning = 0.0f;  // the tolerance a finished band is thinned at, or 0 for the raw band

    explicit Level(BodyType ringType, float bandThinning = 0.0f) : thinning(bandThinning) {
        Resources resources(INKLOOP_SOURCE_DIR "/resources");
        world = std::make_unique<PhysicsWorld>(scene, PhysicsSettings::Load(resources));
        scene.AddSystem(*world);
        Static("Floor", {0.0f, -9.5f}, {11.25f, 1.0f});
        Static("LeftWall", {-6.1f, 0.0f}, {1.0f, 20.0f});
        Static("RightWall", {6.1f, 0.0f}, {1.0f, 20.0f});
        for (int i = 0; i < RINGS; ++i) {
            Ring(i, {-2.6f + 5.2f * static_cast<float>(i % 2), -6.0f + 3.0f * static_cast<float>(i / 2)}, ringType);
        }
        for (int i = 0; i < OBSTACLES; ++i) {
            Obstacle(i, {-4.5f + 1.0f * static_cast<float>(i % 10), -3.5f + 6.0f * static_cast<float>(i / 10)});
        }
        world->OnFixedStep(STEP);  // shapes built, bodies made
    }

    void Static(const char* name, Vec2 at, Vec2 size) {
        auto object = scene.CreateObject(name);
        object->SetLayer(Layers::NameToLayer("Obstacle"));
        object->GetTransform().SetPosition(at);
        object->AddComponent<BoxCollider>()->SetSize(size);
    }

    // Drawn at the world origin with its points in world space, as the game draws.
    void Ring(int index, Vec2 center, BodyType type) {
        auto line = scene.CreateObject("Line_" + std::to_string(index));
        line->SetLayer(Layers::NameToLayer("Line"));
        auto body = line->AddComponent<RigidBody>();
        body->SetType(type);
        body->SetBullet(true);
        std::vector<Vec2> stroke;
        for (int i = 0; i <= DOTS_PER_RING; ++i) {
            const float angle = 2.0f * PI * static_cast<float>(i) / DOTS_PER_RING;
            stroke.push_back(center + Vec2{std::cos(angle), std::sin(angle)} * RING_RADIUS);
        }
        const std::vector<Vec2> band = Band(stroke);
        line->AddComponent<PolygonCollider>()->SetPoints(thinning > 0.0f ? Thinned(band, thinning) : band);
        for (int i = 0; i < DOTS_PER_RING; ++i) {
            auto dot = scene.CreateObject("Dot_" + std::to_string(i), line.Get());
            dot->SetLayer(Layers::NameToLayer("Dot"));
            dot->GetTransform().SetLocalPosition(stroke[static_cast<std::size_t>(i)]);
            dot->AddComponent<CircleCollider>()->SetRadius(DOT_RADIUS);
        }
        placed.push_back({line, {}});
    }

    void Obstacle(int index, Vec2 at) {
        auto object = scene.CreateObject("Obstacle_" + std::to_string(index));
        object->SetLayer(Layers::NameToLayer("Obstacle"));
        object->GetTransform().SetPosition(at);
        object->AddComponent<RigidBody>();
        if (index % 2 == 0) {
            object->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f});
        } else {
            object->AddComponent<CircleCollider>()->SetRadius(0.3f);
        }
        placed.push_back({object, at});
    }

    // Everything back where it started, at rest: the game moving transforms.
    void Drop() {
        for (Placed& p : placed) {
            p.object->GetTransform().SetPosition(p.start);
            p.object->GetTransform().SetLocalEulerAngles({});
            auto body = p.object->GetComponent<RigidBody>();
            body->SetVelocity({});
            body->SetAngularVelocity(0.0f);
        }
    }
};

// The game thins every finished line's band at this tolerance.
constexpr float GAME_THINNING = 0.05f;

void Run(benchmark::State& state, BodyType ringType, float thinning = GAME_THINNING) {
    Level level(ringType, thinning);
    int steps = 0;
    for (auto _ : state) {
        level.world->OnFixedStep(STEP);
        if (++steps == STEPS_PER_DROP) {
            state.PauseTiming();
            level.Drop();
            steps = 0;
            state.ResumeTiming();
        }
    }
}

// Rings falling, tumbling, landing on obstacles and on each other's obstacles.
void BM_StepTenDynamicRings(benchmark::State& state) { Run(state, BodyType::Dynamic); }
BENCHMARK(BM_StepTenDynamicRings)->Unit(benchmark::kMicrosecond);

// The same rings with their raw bands of about 300 points, to show what the
// thinning saves; no budget: the game never steps a band it has not thinned.
void BM_StepTenDynamicRingsUnthinned(benchmark::State& state) { Run(state, BodyType::Dynamic, 0.0f); }
BENCHMARK(BM_StepTenDynamicRingsUnthinned)->Unit(benchmark::kMicrosecond);

// The level before the first stroke: rings hang kinematic, so every pair with
// them comes from our own overlap pass.
void BM_StepTenKinematicRings(benchmark::State& state) { Run(state, BodyType::Kinematic); }
BENCHMARK(BM_StepTenKinematicRings)->Unit(benchmark::kMicrosecond);

}  // namespace
