#include "world/ColliderOptimizationHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using inkloop::ColliderOptimizationHelper;
using inkloop::platform::Vec2;

namespace {

using Path = ColliderOptimizationHelper::Path;

// ---- PerpendicularDistance ----

TEST(ColliderOptimizationPerpendicularDistance, IsTheTriangleHeight) {
    EXPECT_DOUBLE_EQ(ColliderOptimizationHelper::PerpendicularDistance({0, 0}, {4, 0}, {1, 3}), 3.0);
    EXPECT_DOUBLE_EQ(ColliderOptimizationHelper::PerpendicularDistance({0, 0}, {0, 2}, {-5, 1}), 5.0);
    EXPECT_DOUBLE_EQ(ColliderOptimizationHelper::PerpendicularDistance({1, 1}, {3, 3}, {2, 2}), 0.0);
    EXPECT_TRUE(std::isnan(ColliderOptimizationHelper::PerpendicularDistance({1, 1}, {1, 1}, {4, 5})));
}

// ---- DouglasPeuckerReduction ----

struct ReductionCase {
    std::string name;
    Path points;
    float tolerance;
    Path expected;
    friend void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.name; }
};

class Reduction : public testing::TestWithParam<ReductionCase> {};

TEST_P(Reduction, KeepsThePointsOutsideTheTolerance) {
    const ReductionCase& c = GetParam();
    EXPECT_EQ(ColliderOptimizationHelper::DouglasPeuckerReduction(c.points, c.tolerance), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ColliderOptimization, Reduction,
    testing::Values(
        ReductionCase{"EmptyPath", {}, 0.05f, {}},
        ReductionCase{"TwoPointsAsTheyAre", {{0, 0}, {1, 1}}, 5.0f, {{0, 0}, {1, 1}}},
        ReductionCase{"CollinearCollapses", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.01f, {{0, 0}, {3, 0}}},
        // The distance 0.5 is exact: a point at the tolerance is dropped, just beyond is kept.
        ReductionCase{"AtToleranceDropped", {{0, 0}, {2, 0.5f}, {4, 0}}, 0.5f, {{0, 0}, {4, 0}}},
        ReductionCase{"BeyondToleranceKept", {{0, 0}, {2, 0.5f}, {4, 0}}, 0.25f, {{0, 0}, {2, 0.5f}, {4, 0}}},
        // (2, 1) and (3, 1) are both 1 from the chord; the first wins, and (3, 1) is then
        // 0.447 from the chord (2, 1)-(4, 0). Had (3, 1) won, (2, 1) would have been the
        // one dropped (0.316 from its chord).
        ReductionCase{"TieGoesToTheFirst", {{0, 0}, {2, 1}, {3, 1}, {4, 0}}, 0.45f, {{0, 0}, {2, 1}, {4, 0}}},
        ReductionCase{"ClosedRingStaysClosed",
            {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}, {0, 0}}, 0.1f,
            {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        ReductionCase{"ClosedRingRepeatedEnd",
            {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}, {0, 0}, {0, 0}}, 0.1f,
            {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        // (1, 0.001) ends the chord (1, 0.001)-(2, 0), whose rounded area leaves it 1e-10
        // off: it must not be taken for a point beyond the tolerance 0.
        ReductionCase{"ZeroToleranceKeepsEveryBend", {{0, 0}, {1, 0.001f}, {2, 0}, {2, 2}, {0, 2}}, 0.0f,
            {{0, 0}, {1, 0.001f}, {2, 0}, {2, 2}, {0, 2}}},
        // The chord from (5.669, -5.748) is 0.011 long, and its own first point rounds
        // to 0.00105 off it, beyond the tolerance.
        ReductionCase{"ShortChordEndRoundsOffIt",
            {{0, 0}, {5.66923332f, -5.74773026f}, {5.68013477f, -5.74799204f}}, 0.001f,
            {{0, 0}, {5.66923332f, -5.74773026f}, {5.68013477f, -5.74799204f}}},
        // Every point equal to the first: no chord at all, only the two ends remain.
        ReductionCase{"OnePointRepeated", {{1, 1}, {1, 1}, {1, 1}}, 0.05f, {{1, 1}, {1, 1}}}),
    [](const auto& info) { return info.param.name; });

// Distance from p to the line through a and b, in double precision.
double LineDistance(Vec2 a, Vec2 b, Vec2 p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

TEST(ColliderOptimizationReduction, ThinsADenseArcWithinTolerance) {
    // Half a circle of radius 2, sampled every 0.02 units of arc, like a drawn outline.
    Path arc;
    for (int k = 0; k <= 314; ++k) {
        const float angle = static_cast<float>(k) * 0.01f;
        arc.push_back({2.0f * std::cos(angle), 2.0f * std::sin(angle)});
    }
    const float tolerance = 0.05f;
    const Path reduced = ColliderOptimizationHelper::DouglasPeuckerReduction(arc, tolerance);
    ASSERT_GE(reduced.size(), 3u);
    EXPECT_LT(reduced.size(), arc.size() / 10);
    EXPECT_EQ(reduced.front(), arc.front());
    EXPECT_EQ(reduced.back(), arc.back());

    // Walk the original points between each pair of kept neighbours.
    std::size_t k = 0;
    for (std::size_t r = 0; r + 1 < reduced.size(); ++r) {
        ASSERT_EQ(arc[k], reduced[r]) << "kept points stay in order";
        for (++k; k < arc.size() && !(arc[k] == reduced[r + 1]); ++k) {
            EXPECT_LE(LineDistance(reduced[r], reduced[r + 1], arc[k]), tolerance) << "point " << k;
        }
    }
    EXPECT_EQ(k, arc.size() - 1);
}

TEST(ColliderOptimizationReduction, NothingBetweenEqualChordEnds) {
    std::vector<std::int32_t> keep;
    const Path loop{{0, 0}, {3, 3}, {0, 0}};
    ColliderOptimizationHelper::DouglasPeuckerReductionRecursive(loop, 0, 2, 0.05f, keep);
    EXPECT_TRUE(keep.empty());
}

// ---- OptimizeColliders ----

// An open band outline, as strokes build it, and a straight piece.
const std::vector<Path> TWO_PATHS{
    {{0, 0}, {1, 0.001f}, {2, 0}, {2, 2}, {0, 2}},
    {{5, 5}, {6, 5}, {7, 5}},
};

TEST(ColliderOptimizationOptimizeColliders, ReducesEveryPathInOrder) {
    const std::vector<Path> optimized = ColliderOptimizationHelper::OptimizeColliders(TWO_PATHS, 0.05f);
    const std::vector<Path> expected{
        {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
        {{5, 5}, {7, 5}},
    };
    EXPECT_EQ(optimized, expected);
}

TEST(ColliderOptimizationOptimizeColliders, NoPositiveToleranceKeepsThePaths) {
    EXPECT_EQ(ColliderOptimizationHelper::OptimizeColliders(TWO_PATHS, 0.0f), TWO_PATHS);
    EXPECT_EQ(ColliderOptimizationHelper::OptimizeColliders(TWO_PATHS, -1.0f), TWO_PATHS);
    EXPECT_TRUE(ColliderOptimizationHelper::OptimizeColliders({}, 0.05f).empty());
}

}  // namespace
