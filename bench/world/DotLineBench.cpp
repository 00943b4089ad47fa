// One hiding pass of a line against one overlapping line: every dot of one
// 600-dot ring tested against the other ring's 600-dot loop, then shown or
// hidden. Budget: under 0.3 ms a pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "world/DotLine.h"

namespace {

using inkloop::DotLine;
using inkloop::platform::Ref;
using inkloop::platform::Scene;
using inkloop::platform::SceneObject;
using inkloop::platform::Vec3;

// Builds two equal rings of dots that overlap, links each to the other as an intersecting line,
// and times the hiding pass of the first one alone. Layers and line colours are global state and
// are set before any dot is made. Nothing here moves between passes, so each pass tests the same
// positions.
constexpr int DOTS = 600;
constexpr float DOT_GAP = 0.05f;

DotLine& Ring(Scene& scene, SceneObject& env, const std::string& name, Vec3 centre) {
    Ref<SceneObject> object = scene.CreateObject(name, &env);
    object->GetTransform().SetLocalPosition(centre);
    // The radius follows from the dot count and spacing: 600 * 0.05 / 2π is about 4.77.
    const float radius = DOTS * DOT_GAP / (2.0f * inkloop::platform::PI);
    auto line = object->AddComponent<DotLine>();
    for (int i = 0; i < DOTS; ++i) {
        const float angle = 2.0f * inkloop::platform::PI * static_cast<float>(i) / DOTS;
        Ref<SceneObject> dot = scene.CreateObject("Dot_" + std::to_string(i), object.Get());
        dot->SetTag(std::string(inkloop::Constants::DOT));
        dot->AddComponent<inkloop::platform::SpriteRenderer>();
        dot->GetTransform().SetLocalPosition({radius * std::cos(angle), radius * std::sin(angle), 0.0f});
    }
    // Called last, once all the dots exist as children with their tag, renderer and position.
    line->InitWithDots();
    // The component belongs to the object in the scene, so the reference holds only until the
    // scene is cleared.
    return *line;
}

void BM_DoHideDotsTwo600DotRings(benchmark::State& state) {
    inkloop::platform::Layers::Define(8, std::string(inkloop::Constants::DOT));
    inkloop::platform::Layers::Define(9, std::string(inkloop::Constants::DOT_HIDE));
    inkloop::GameGlobalStatic::drawColor = {0.1f, 0.1f, 0.1f, 1.0f};
    inkloop::GameGlobalStatic::transparentLineColor = {0.1f, 0.1f, 0.1f, 0.0f};
    Scene scene;
    Ref<SceneObject> env = scene.CreateObject("Env");
    DotLine& first = Ring(scene, *env, "Line_1", {0.0f, 0.0f, 0.0f});
    // Half a radius apart: about a third of each ring lies inside the other.
    DotLine& second = Ring(scene, *env, "Line_2", {2.4f, 0.5f, 0.0f});
    // The lines are linked by hand, since no physics step runs here to find the overlap.
    first.intersectLines.push_back(second.SelfRef<DotLine>());
    second.intersectLines.push_back(first.SelfRef<DotLine>());
    for (auto _ : state) {
        first.DoHideDots();
        benchmark::DoNotOptimize(first.hasDotInOtherLine);
    }
    // Counted after the timed loop from the layers the last pass left. It shows that the pass had
    // dots to hide.
    int hidden = 0;
    const int hideLayer = inkloop::platform::Layers::NameToLayer(inkloop::Constants::DOT_HIDE);
    for (auto& dot : first.dots) {
        hidden += dot->Layer() == hideLayer ? 1 : 0;
    }
    state.counters["hidden"] = hidden;
    // Clearing comes last, because the count above still reads the first line's dots.
    scene.Clear();
}
BENCHMARK(BM_DoHideDotsTwo600DotRings)->Unit(benchmark::kMicrosecond);

}  // namespace
