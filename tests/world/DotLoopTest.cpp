#include "world/DotLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "world/Helper.h"

namespace inkloop {
namespace {

using platform::Vec2;
using Loop = std::vector<Vec2>;

Loop Ring(int count, float radius, Vec2 centre) {
    Loop loop;
    for (int i = 0; i < count; ++i) {
        const float angle = 2.0f * platform::PI * static_cast<float>(i) / static_cast<float>(count);
        loop.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return loop;
}

// A star that crosses itself, so even-odd leaves its core outside.
Loop Star() {
    Loop loop;
    for (int i = 0; i < 5; ++i) {
        const float angle = 4.0f * platform::PI * static_cast<float>(i) / 5.0f;
        loop.push_back({2.0f * std::cos(angle), 2.0f * std::sin(angle)});
    }
    return loop;
}

// A drawn squiggle: repeated points, flat runs, heights shared by many vertices.
Loop Squiggle() {
    return {{0, 0}, {1, 0}, {1, 0}, {2, 1}, {3, 1}, {3, 1}, {4, 0}, {4, 2}, {2, 2}, {2, 1}, {1, 2}, {0, 2}, {0, 1}};
}

struct LoopCase {
    std::string name;
    Loop loop;
    bool enclosesArea = true;
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class DotLoopAnswers : public testing::TestWithParam<LoopCase> {};

TEST_P(DotLoopAnswers, AsThePlainEvenOddTestDoes) {
    const Loop& loop = GetParam().loop;
    DotLoop prepared;
    prepared.Assign(loop);
    std::vector<Vec2> probes;
    // Every vertex, and points level with every vertex: the strict comparisons' edge cases.
    for (Vec2 v : loop) {
        probes.push_back(v);
        probes.push_back({v.x - 0.01f, v.y});
        probes.push_back({v.x + 0.01f, v.y});
        probes.push_back({0.5f, v.y});
    }
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
    for (int i = 0; i < 4000; ++i) {
        probes.push_back({coordinate(random), coordinate(random)});
    }
    probes.push_back({0.0f, std::numeric_limits<float>::quiet_NaN()});
    int inside = 0;
    for (Vec2 p : probes) {
        const bool expected = Helper::IsPointInPolygon(loop, p);
        EXPECT_EQ(prepared.Contains(p), expected) << p.x << ", " << p.y;
        inside += expected ? 1 : 0;
    }
    if (GetParam().enclosesArea) {
        EXPECT_GT(inside, 0);  // the probes did reach the inside
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, DotLoopAnswers,
    testing::Values(LoopCase{"Ring600", Ring(600, 4.77f, {0.5f, -0.25f})}, LoopCase{"Ring7", Ring(7, 3.0f, {})},
                    LoopCase{"Star", Star()}, LoopCase{"Squiggle", Squiggle()},
                    LoopCase{"Flat", {{-3, 1}, {0, 1}, {3, 1}}, false},
                    LoopCase{"TwoPoints", {{-3, -3}, {3, 3}}, false}, LoopCase{"Empty", {}, false}),
    [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(DotLoop, ForgetsThePreviousLoopOnAssign) {
    DotLoop prepared;
    prepared.Assign(Ring(100, 1.0f, {}));
    ASSERT_TRUE(prepared.Contains({0.0f, 0.0f}));
    prepared.Assign(Ring(100, 1.0f, {5.0f, 0.0f}));
    EXPECT_FALSE(prepared.Contains({0.0f, 0.0f}));
    EXPECT_TRUE(prepared.Contains({5.0f, 0.0f}));
}

// A loop handed over again keeps its index only if every point is the same:
// one point moved, with the count unchanged, must be seen.
TEST(DotLoop, SeesOnePointMovedAmongTheSameCount) {
    const Loop ring = Ring(100, 1.0f, {});
    Loop spiked = ring;
    spiked[0] = {3.0f, 0.0f};
    DotLoop prepared;
    prepared.Assign(ring);
    ASSERT_FALSE(prepared.Contains({2.0f, 0.0f}));
    prepared.Assign(spiked);
    EXPECT_TRUE(prepared.Contains({2.0f, 0.0f}));
    prepared.Assign(spiked);
    EXPECT_TRUE(prepared.Contains({2.0f, 0.0f}));
    prepared.Assign(ring);
    EXPECT_FALSE(prepared.Contains({2.0f, 0.0f}));
    EXPECT_TRUE(prepared.Contains({0.0f, 0.0f}));
}

}  // namespace
}  // namespace inkloop
