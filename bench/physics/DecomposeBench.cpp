#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/physics/PolygonDecomposer.h"

using namespace inkloop::platform;

namespace {

constexpr int STROKE_POINTS = 1200;  // a 2400-point band
constexpr float HALF_WIDTH = 0.1f;

// The band the game wraps around a stroke (see the physics tests).
std::vector<Vec2> Band(const std::vector<Vec2>& stroke, float h) {
    std::deque<Vec2> outline;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        Vec2 p = stroke[i];
        Vec2 d = i == 0 ? p : p - stroke[i - 1];
        float angle = std::atan2(d.x, -d.y);
        Vec2 n(std::cos(angle), std::sin(angle));
        outline.push_back(p + n * h);
        outline.push_front(p - n * h);
    }
    return {outline.begin(), outline.end()};
}

// Three turns out from a radius of 0.5 m to 3.5 m: the band never meets itself.
std::vector<Vec2> Spiral() {
    std::vector<Vec2> stroke;
    for (int i = 0; i < STROKE_POINTS; ++i) {
        float t = float(i) / float(STROKE_POINTS - 1);
        float a = 6.0f * PI * t;
        float r = 0.5f + 3.0f * t;
        stroke.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return stroke;
}

// Six waves across 10 m, 1 m high.
std::vector<Vec2> Wave() {
    std::vector<Vec2> stroke;
    for (int i = 0; i < STROKE_POINTS; ++i) {
        float t = float(i) / float(STROKE_POINTS - 1);
        stroke.emplace_back(-5.0f + 10.0f * t, std::sin(12.0f * PI * t));
    }
    return stroke;
}

// A loop of radius 2 m drawn a little past its start, as a player closes a
// ring: the band's ends overlap, so the union pass runs.
std::vector<Vec2> ClosedRing() {
    std::vector<Vec2> stroke;
    for (int i = 0; i < STROKE_POINTS; ++i) {
        float a = 2.0f * PI * 1.05f * float(i) / float(STROKE_POINTS - 1);
        stroke.emplace_back(2.0f * std::cos(a), 2.0f * std::sin(a));
    }
    return stroke;
}

// A hand-drawn wavy line: the hand shakes by up to 2 mm a point, which folds
// the band's inner side here and there, so some sections go through the
// union.
std::vector<Vec2> Shaky() {
    std::vector<Vec2> stroke;
    std::uint32_t seed = 12345;
    auto jitter = [&] {
        seed = seed * 1664525u + 1013904223u;  // a fixed sequence, the same every run
        return 0.004f * (float(seed >> 8) / float(1u << 24) - 0.5f);
    };
    for (int i = 0; i < STROKE_POINTS; ++i) {
        float t = float(i) / float(STROKE_POINTS - 1);
        stroke.emplace_back(-5.0f + 10.0f * t + jitter(), 1.5f * std::sin(4.0f * PI * t) + jitter());
    }
    return stroke;
}

// Not a drawing but a tangle: every step crosses back over the last few, so
// the whole band goes through the union; the general path's worst case.
std::vector<Vec2> Tangle() {
    std::vector<Vec2> stroke;
    for (int i = 0; i < STROKE_POINTS; ++i) {
        float t = float(i) / float(STROKE_POINTS - 1);
        float wobble = 0.03f * std::sin(float(i) * 2.1f);
        stroke.emplace_back(-5.0f + 10.0f * t + wobble, std::sin(8.0f * PI * t) + wobble);
    }
    return stroke;
}

void Run(benchmark::State& state, const std::vector<Vec2>& stroke) {
    std::vector<std::vector<Vec2>> paths{Band(stroke, HALF_WIDTH)};
    std::size_t pieces = 0;
    for (auto _ : state) {
        std::vector<ConvexPiece> result = PolygonDecomposer::Decompose(paths);
        pieces = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["points"] = double(paths[0].size());
    state.counters["pieces"] = double(pieces);
}

void BM_DecomposeSpiralBand(benchmark::State& state) { Run(state, Spiral()); }
void BM_DecomposeWaveBand(benchmark::State& state) { Run(state, Wave()); }
void BM_DecomposeClosedRingBand(benchmark::State& state) { Run(state, ClosedRing()); }
void BM_DecomposeShakyBand(benchmark::State& state) { Run(state, Shaky()); }
void BM_DecomposeTangledBand(benchmark::State& state) { Run(state, Tangle()); }

}  // namespace

BENCHMARK(BM_DecomposeSpiralBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecomposeWaveBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecomposeClosedRingBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecomposeShakyBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecomposeTangledBand)->Unit(benchmark::kMicrosecond);
