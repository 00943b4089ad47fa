#include "world/Helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using inkloop::Helper;
using inkloop::OverlapTest;
using inkloop::UiRaycast;
using inkloop::platform::Vec2;
using inkloop::platform::Vec3;

namespace {

using Polygon = std::vector<Vec2>;

// Clockwise and counter-clockwise traversals of the square 0..5.
const Polygon CW_SQUARE{{0, 0}, {0, 5}, {5, 5}, {5, 0}};
const Polygon CCW_SQUARE{{0, 0}, {5, 0}, {5, 5}, {0, 5}};
const Polygon DIAMOND{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
const Polygon V_TRIANGLE{{-2, 2}, {0, 0}, {2, 2}};  // apex at the bottom

std::string CaseName(const std::string& name) { return name; }

// ---- IsPointInPolygon ----

struct PointInPolygonCase {
    std::string name;
    Polygon polygon;
    Vec2 point;
    bool inside;
    friend void PrintTo(const PointInPolygonCase& c, std::ostream* os) { *os << c.name; }
};

class PointInPolygon : public testing::TestWithParam<PointInPolygonCase> {};

TEST_P(PointInPolygon, FollowsEvenOddWithStrictVertexTest) {
    const PointInPolygonCase& c = GetParam();
    EXPECT_EQ(Helper::IsPointInPolygon(c.polygon, c.point), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Helper, PointInPolygon,
    testing::Values(
        PointInPolygonCase{"EmptyPolygon", {}, {0, 0}, false},
        PointInPolygonCase{"SinglePoint", {{1, 1}}, {1, 1}, false},
        PointInPolygonCase{"Centre", CW_SQUARE, {2.5f, 2.5f}, true},
        PointInPolygonCase{"CentreOtherOrientation", CCW_SQUARE, {2.5f, 2.5f}, true},
        PointInPolygonCase{"Outside", CW_SQUARE, {6, 2}, false},
        // Level with the bottom vertices: lies above them, so inside.
        PointInPolygonCase{"OnBottomEdge", CW_SQUARE, {2, 0}, true},
        // Level with the top vertices: lies above them too, so outside.
        PointInPolygonCase{"OnTopEdge", CW_SQUARE, {2, 5}, false},
        PointInPolygonCase{"OnLeftEdge", CW_SQUARE, {0, 2}, true},
        PointInPolygonCase{"OnRightEdge", CW_SQUARE, {5, 2}, false},
        // The ray through a side vertex crosses the two edges meeting there once each.
        PointInPolygonCase{"LevelWithSideVertexLeftOfIt", DIAMOND, {-2, 0}, false},
        PointInPolygonCase{"LevelWithSideVertexInside", DIAMOND, {0.5f, 0}, true},
        PointInPolygonCase{"OnLeftVertex", DIAMOND, {-1, 0}, true},
        PointInPolygonCase{"OnRightVertex", DIAMOND, {1, 0}, false},
        PointInPolygonCase{"LevelWithBottomApex", V_TRIANGLE, {-1, 0}, false},
        PointInPolygonCase{"LevelWithTopEdge", V_TRIANGLE, {0, 2}, false},
        PointInPolygonCase{"RepeatedPoints", {{0, 0}, {0, 0}, {0, 5}, {5, 5}, {5, 5}, {5, 0}}, {1, 1}, true},
        // A self-crossing bow tie: each lobe is inside, the gap between them is not.
        PointInPolygonCase{"BowTieLobe", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, {3.5f, 2}, true},
        PointInPolygonCase{"BowTieGap", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, {2, 3.5f}, false}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---- IsLineIntersection ----

struct LineIntersectionCase {
    std::string name;
    Vec2 p0, p1, p2, p3;
    int denomSign;  // sign of cross(p1 - p0, p3 - p2), checked so the table stays honest
    bool crosses;
    friend void PrintTo(const LineIntersectionCase& c, std::ostream* os) { *os << c.name; }
};

class LineIntersection : public testing::TestWithParam<LineIntersectionCase> {};

TEST_P(LineIntersection, MatchesEndpointRules) {
    const LineIntersectionCase& c = GetParam();
    const float denom = Vec2::Cross(c.p1 - c.p0, c.p3 - c.p2);
    ASSERT_EQ((denom > 0) - (denom < 0), c.denomSign);
    EXPECT_EQ(Helper::IsLineIntersection(c.p0, c.p1, c.p2, c.p3), c.crosses);
}

INSTANTIATE_TEST_SUITE_P(Helper, LineIntersection,
    testing::Values(
        LineIntersectionCase{"CrossPositive", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 1, true},
        LineIntersectionCase{"CrossNegative", {0, 0}, {2, 0}, {1, 1}, {1, -1}, -1, true},
        LineIntersectionCase{"MeetAtP0Positive", {0, 0}, {2, 0}, {0, -1}, {0, 1}, 1, true},
        LineIntersectionCase{"MeetAtP0Negative", {0, 0}, {2, 0}, {0, 1}, {0, -1}, -1, false},
        LineIntersectionCase{"MeetAtP2Positive", {-1, 0}, {1, 0}, {0, 0}, {0, 1}, 1, true},
        LineIntersectionCase{"MeetAtP2Negative", {-1, 0}, {1, 0}, {0, 0}, {0, -1}, -1, false},
        LineIntersectionCase{"MeetAtP1Positive", {0, 0}, {2, 0}, {2, -1}, {2, 1}, 1, true},
        LineIntersectionCase{"MeetAtP1Negative", {0, 0}, {2, 0}, {2, 1}, {2, -1}, -1, true},
        LineIntersectionCase{"MeetAtP3Positive", {-1, 0}, {1, 0}, {0, -1}, {0, 0}, 1, true},
        LineIntersectionCase{"MeetAtP3Negative", {-1, 0}, {1, 0}, {0, 1}, {0, 0}, -1, true},
        LineIntersectionCase{"ShortOfP1Positive", {0, 0}, {2, 0}, {3, -1}, {3, 1}, 1, false},
        LineIntersectionCase{"ShortOfP1Negative", {0, 0}, {2, 0}, {3, 1}, {3, -1}, -1, false},
        LineIntersectionCase{"ShortOfP3Positive", {-1, 0}, {1, 0}, {0, -2}, {0, -1}, 1, false},
        LineIntersectionCase{"ShortOfP3Negative", {-1, 0}, {1, 0}, {0, 2}, {0, 1}, -1, false},
        LineIntersectionCase{"Parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, false},
        LineIntersectionCase{"CollinearOverlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, false}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---- MinDistancePointAPolygon ----

struct MinDistanceCase {
    std::string name;
    Polygon polygon;
    Vec2 point;
    float distance;
    friend void PrintTo(const MinDistanceCase& c, std::ostream* os) { *os << c.name; }
};

class MinDistance : public testing::TestWithParam<MinDistanceCase> {};

TEST_P(MinDistance, MeasuresAsTheTargetSearchDoes) {
    const MinDistanceCase& c = GetParam();
    EXPECT_NEAR(Helper::MinDistancePointAPolygon(c.polygon, c.point), c.distance, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Helper, MinDistance,
    testing::Values(
        MinDistanceCase{"EmptyPolygon", {}, {1, 1}, 10000.0f},
        // Clockwise: every probe reaches its edge, so the nearest edge line counts.
        MinDistanceCase{"ClockwiseNearestEdge", CW_SQUARE, {0.5f, 1}, 0.5f},
        MinDistanceCase{"ClockwiseCentre", CW_SQUARE, {2.5f, 2.5f}, 2.5f},
        // Counter-clockwise: probes point away, so the nearest vertex counts.
        MinDistanceCase{"CounterClockwiseNearestVertex", CCW_SQUARE, {0.5f, 1}, std::sqrt(1.25f)},
        MinDistanceCase{"CounterClockwiseCentre", CCW_SQUARE, {2.5f, 2.5f}, std::sqrt(12.5f)},
        MinDistanceCase{"OnVertex", CW_SQUARE, {0, 0}, 0.0f},
        // Within sqrt(0.00001) of an edge's start the point counts as on the boundary,
        // though it lies 0.001 from every side near it (a square 0.01 wide).
        MinDistanceCase{"NearVertexCountsAsOnIt", {{0, 0}, {0, 0.01f}, {0.01f, 0.01f}, {0.01f, 0}},
            {0.001f, 0.001f}, 0.0f},
        MinDistanceCase{"OutsideBeyondCorner", CW_SQUARE, {7, 7}, std::sqrt(8.0f)},
        // Facing the right side from outside, that side's probe points away: its nearer
        // end counts, not the distance 2 to the side itself.
        MinDistanceCase{"OutsideFacingEdgeUsesNearerEnd", CW_SQUARE, {7, 2}, std::sqrt(8.0f)},
        // Repeated points make a zero-length edge, which never crosses its probe.
        MinDistanceCase{"RepeatedPoint", {{0, 0}, {0, 5}, {0, 5}, {5, 5}, {5, 0}}, {1, 2}, 1.0f}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---- FindCircleOkPosition / GeometryFindLimitPia ----

// Records every overlap query and answers "covered" for the centres listed.
struct FakeOverlap {
    std::vector<Vec2> covered;
    bool coverEverything = false;
    std::vector<Vec2> centres;
    std::vector<float> radii;
    std::vector<int> masks;

    OverlapTest Test() {
        return [this](Vec2 centre, float radius, int mask) {
            centres.push_back(centre);
            radii.push_back(radius);
            masks.push_back(mask);
            if (coverEverything) return true;
            for (Vec2 c : covered) {
                if (c == centre) return true;
            }
            return false;
        };
    }
};

constexpr int NO_DRAW_MASK = 1 << 9;

TEST(HelperFindCircle, PicksTheFarthestInsideGridPoint) {
    // Clockwise pentagon: the square 0..5 with its lower right corner cut off; of the grid
    // points (2, 3) is farthest from every side.
    const Polygon pentagon{{0, 0}, {0, 5}, {5, 5}, {5, 3}, {3, 0}};
    FakeOverlap overlap;
    EXPECT_EQ(Helper::FindCircleOkPosition(pentagon, 1.0f, NO_DRAW_MASK, overlap.Test()), (std::vector<float>{2, 3}));
    ASSERT_FALSE(overlap.centres.empty());
    for (std::size_t k = 0; k < overlap.centres.size(); ++k) {
        EXPECT_EQ(overlap.radii[k], 1.0f);
        EXPECT_EQ(overlap.masks[k], NO_DRAW_MASK);
    }
}

TEST(HelperFindCircle, EqualDistanceGoesToTheLaterGridPoint) {
    // Counter-clockwise, (2, 2), (2, 3), (3, 2) and (3, 3) are all sqrt(8) from their
    // nearest corner; (3, 3) comes last in the grid.
    FakeOverlap overlap;
    EXPECT_EQ(Helper::FindCircleOkPosition(CCW_SQUARE, 1.0f, NO_DRAW_MASK, overlap.Test()),
        (std::vector<float>{3, 3}));
}

TEST(HelperFindCircle, CoveredPointFallsBackToTheNextBest) {
    FakeOverlap overlap;
    overlap.covered = {{3, 3}};
    EXPECT_EQ(Helper::FindCircleOkPosition(CCW_SQUARE, 1.0f, NO_DRAW_MASK, overlap.Test()),
        (std::vector<float>{3, 2}));
}

TEST(HelperFindCircle, EmptyWhenNothingFits) {
    FakeOverlap tooSmall;
    EXPECT_TRUE(Helper::FindCircleOkPosition(CW_SQUARE, 2.6f, NO_DRAW_MASK, tooSmall.Test()).empty());
    EXPECT_TRUE(tooSmall.centres.empty()) << "no query for points too close to the boundary";

    FakeOverlap covered;
    covered.coverEverything = true;
    EXPECT_TRUE(Helper::FindCircleOkPosition(CW_SQUARE, 0.5f, NO_DRAW_MASK, covered.Test()).empty());
    EXPECT_FALSE(covered.centres.empty());

    FakeOverlap none;
    EXPECT_TRUE(Helper::FindCircleOkPosition(Polygon{}, 0.0f, NO_DRAW_MASK, none.Test()).empty());
}

TEST(HelperFindCircle, BoundsStartValuesAreNotReplacedByTheFirstPoint) {
    // Every x is beyond 10000, so min x stays 10000 and the grid columns are
    // 10000, 10004, ..., 10020; only 10012 and 10016 fall inside the square.
    const Polygon farSquare{{10010, 0}, {10010, 10}, {10020, 10}, {10020, 0}};
    FakeOverlap overlap;
    overlap.coverEverything = true;
    EXPECT_TRUE(Helper::FindCircleOkPosition(farSquare, 0.0f, NO_DRAW_MASK, overlap.Test()).empty());
    ASSERT_FALSE(overlap.centres.empty());
    for (Vec2 centre : overlap.centres) {
        EXPECT_TRUE(centre.x == 10012.0f || centre.x == 10016.0f) << centre.x;
    }
}

TEST(HelperFindCircle, SearchesTheGivenBoundsUpToTheirFarEdges) {
    // A grid over -5..2.5 in x and y steps by 1.5; the square 0..5 holds only (1, 1),
    // (1, 2.5), (2.5, 1) and (2.5, 2.5), the last column and row being the farthest in.
    FakeOverlap overlap;
    EXPECT_EQ(Helper::GeometryFindLimitPia(CW_SQUARE, {-5, 2.5f, -5, 2.5f}, 0.5f, NO_DRAW_MASK, overlap.Test()),
        (std::vector<float>{2.5f, 2.5f}));
}

// ---- Device and pointer queries ----

struct MobileCase {
    std::string name;
    float dpi;
    int width;
    int height;
    bool mobile;
    friend void PrintTo(const MobileCase& c, std::ostream* os) { *os << c.name; }
};

class Mobile : public testing::TestWithParam<MobileCase> {};

TEST_P(Mobile, DiagonalUnderSevenInches) {
    const MobileCase& c = GetParam();
    EXPECT_EQ(Helper::IsMobile(c.dpi, c.width, c.height), c.mobile);
}

INSTANTIATE_TEST_SUITE_P(Helper, Mobile,
    testing::Values(
        MobileCase{"Phone420Dpi", 420, 1080, 1920, true},  // about 5.25 inches
        MobileCase{"UnknownDpi", 0, 1080, 1920, false},
        MobileCase{"UnknownDpiTinyScreen", 0, 4, 3, false},
        MobileCase{"Desktop", 96, 1920, 1080, false},
        MobileCase{"ExactlySevenInches", 100, 420, 560, false},
        MobileCase{"JustUnderSevenInches", 100.1f, 420, 560, true},
        // Squares beyond the range of a 32-bit int.
        MobileCase{"HugeScreen", 20000, 50000, 50000, true}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(HelperIsClickUI, AsksTheInterfaceAtThePointer) {
    EXPECT_FALSE(Helper::IsClickUI(UiRaycast{}, {10, 10})) << "no event system";

    std::vector<Vec2> asked;
    const UiRaycast overButton = [&](Vec2 position) {
        asked.push_back(position);
        return position.y > 100.0f;
    };
    EXPECT_TRUE(Helper::IsClickUI(overButton, {5, 150}));
    EXPECT_FALSE(Helper::IsClickUI(overButton, {5, 50}));
    EXPECT_EQ(asked, (std::vector<Vec2>{{5, 150}, {5, 50}}));
}

struct VerticalDirCase {
    std::string name;
    Vec3 dir;
    Vec3 expected;
    friend void PrintTo(const VerticalDirCase& c, std::ostream* os) { *os << c.name; }
};

class VerticalDir : public testing::TestWithParam<VerticalDirCase> {};

TEST_P(VerticalDir, TurnsAQuarterCounterClockwise) {
    const VerticalDirCase& c = GetParam();
    const Vec3 v = Helper::GetVerticalDir(c.dir);
    EXPECT_FLOAT_EQ(v.x, c.expected.x);
    EXPECT_FLOAT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Helper, VerticalDir,
    testing::Values(
        // The single-precision cosine of a quarter turn leaves a tiny x behind.
        VerticalDirCase{"UnitX", {1, 0, 0}, {-4.371139e-8f, 1, 0}},
        VerticalDirCase{"YAxisDropsZ", {0, 1, 5}, {-1, -4.371139e-8f, 0}},
        VerticalDirCase{"Normalises", {3, 4, 0}, {-0.8f, 0.6f, 0}},
        VerticalDirCase{"LongInput", {0, -7, 0}, {1, 4.371139e-8f, 0}},
        VerticalDirCase{"ZeroGivesZero", {0, 0, 3}, {0, 0, 0}}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
