/*
 * Measures ConvexShapeCheck against Box2D itself rather than against a second copy of its rules.
 * One table holds point sets that must be refused, another holds sets that must pass with a known
 * corner count and area, and a random sweep covers the ground between them. Pieces that pass go to
 * BuildInBox2D, and the corner count that comes back must equal the one the check reported.
 * Refused sets never get that far, because b2PolygonShape::Set may abort the program on them.
 */
#include "platform/physics/ConvexShapeCheck.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace inkloop::platform;

namespace {

// Hands the piece to Box2D itself: an abort here fails the whole program.
// Returns how many corners Box2D kept and the area it computed.
struct Box2DResult {
    int count = 0;
    float area = 0.0f;
};

Box2DResult BuildInBox2D(const ConvexPiece& piece) {
    // The buffer has room for b2_maxPolygonVertices corners and the loop does not test for more,
    // so piece.count must already be within that limit.
    b2Vec2 points[b2_maxPolygonVertices];
    for (int i = 0; i < piece.count; ++i) {
        points[i].Set(piece.points[i].x, piece.points[i].y);
    }
    // Set welds close points and builds its own hull, so m_count can come out lower than
    // piece.count; that difference is what the callers look for.
    b2PolygonShape shape;
    shape.Set(points, piece.count);
    b2MassData mass;
    // With a density of 1 the mass equals the area.
    shape.ComputeMass(&mass, 1.0f);
    return {shape.m_count, mass.mass};
}

// Runs counterclockwise from angle 0 and stops one step short of the full turn, so the first
// corner is not repeated. For 8 corners and radius 1 the area is 8 * sin(45 degrees) / 2 =
// 2.828427, as the Octagon row expects.
std::vector<Vec2> RegularPolygon(int count, float radius, Vec2 centre = {}) {
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        float a = 2.0f * PI * float(i) / float(count);
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    return points;
}

struct RefusedCase {
    // Becomes part of the gtest name: letters, digits and underscores only, and unique within the
    // table.
    std::string name;
    std::vector<Vec2> points;
};

class ConvexShapeCheckRefuses : public testing::TestWithParam<RefusedCase> {};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

}  // namespace

// Each of these makes b2PolygonShape::Set abort, or comes within a hair of it.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvexShapeCheckRefuses,
    testing::Values(
        RefusedCase{"NoPoints", {}},
        RefusedCase{"TwoPoints", {{0, 0}, {1, 0}}},
        RefusedCase{"NinePoints", RegularPolygon(9, 1.0f)},
        RefusedCase{"Collinear", {{0, 0}, {1, 0}, {2, 0}}},
        RefusedCase{"CollinearDiagonalWithRepeats", {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {3, 3}}},
        RefusedCase{"AllTheSamePoint", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        RefusedCase{"WeldsToTwoPoints", {{0, 0}, {0.001f, 0}, {0, 1}}},
        RefusedCase{"InsideWeldDistance", {{0, 0}, {0.002f, 0}, {0, 0.002f}}},
        RefusedCase{"NeedleOfTinyArea", {{0, 0}, {0.01f, 0}, {0.005f, 0.00002f}}},
        RefusedCase{"SmallArea", {{0, 0}, {0.01f, 0}, {0.005f, 0.0001f}}},
        RefusedCase{"LongSliver", {{0, 0}, {1, 0}, {0.5f, 1e-5f}}},
        RefusedCase{"NearlyCollinearFarOut", {{1000, 1000}, {1001, 1001}, {1002, 1002.0005f}}},
        RefusedCase{"NotANumber", {{0, 0}, {1, 0}, {NaN, 1}}},
        RefusedCase{"Infinite", {{0, 0}, {1, 0}, {0, INF}}}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Asserts only that no piece came back, not which rule refused it.
TEST_P(ConvexShapeCheckRefuses, Piece) {
    EXPECT_FALSE(ConvexShapeCheck::Check(GetParam().points).has_value());
}

namespace {

struct AcceptedCase {
    std::string name;
    std::vector<Vec2> points;
    // Corners left after the check, not points put in: MidpointOnEdge lists 5 points and expects
    // 4.
    int corners;
    float area;
};

class ConvexShapeCheckAccepts : public testing::TestWithParam<AcceptedCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, ConvexShapeCheckAccepts,
    testing::Values(
        AcceptedCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4, 1.0f},
        AcceptedCase{"Clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 4, 1.0f},
        AcceptedCase{"ShuffledWithInnerPoint", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {1, 0}, {0, 1}}, 4, 1.0f},
        AcceptedCase{"MidpointOnEdge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 4, 1.0f},
        AcceptedCase{"NearlyStraightCorner", {{0, 0}, {0.5f, -1e-5f}, {1, 0}, {1, 1}, {0, 1}}, 4, 1.0f},
        AcceptedCase{"CloserCornerOfTwoGoes", {{0, 0}, {0.002f, -0.001f}, {1, 0}, {1, 1}, {0, 1}}, 4, 1.0f},
        AcceptedCase{"WeldFirstSeen", {{0.002f, -0.001f}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4, 1.0f},
        AcceptedCase{"Octagon", RegularPolygon(8, 1.0f), 8, 2.828427f},
        AcceptedCase{"SmallTriangle", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, 3, 5e-5f},
        AcceptedCase{"FarFromOrigin", {{1000, 1000}, {1000.5f, 1000}, {1000.5f, 1000.5f}, {1000, 1000.5f}}, 4,
                     0.25f}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

TEST_P(ConvexShapeCheckAccepts, PieceThatBox2DBuildsAsItStands) {
    const AcceptedCase& c = GetParam();
    std::optional<ConvexPiece> piece = ConvexShapeCheck::Check(c.points);
    ASSERT_TRUE(piece.has_value());
    EXPECT_EQ(piece->count, c.corners);
    // The tolerance scales with the area: a fixed 1e-4 would accept even a zero area for
    // SmallTriangle, which has 5e-5.
    EXPECT_NEAR(piece->Area(), c.area, 1e-4f * c.area);
    Box2DResult built = BuildInBox2D(*piece);
    EXPECT_EQ(built.count, piece->count);
    EXPECT_NEAR(built.area, piece->Area(), 1e-3f * c.area);
}

// Point sets near every edge of the check: clusters around the weld distance,
// nearly collinear runs and scales from millimetres to far from the origin.
// Whatever the check lets through must build in Box2D with every corner kept.
TEST(ConvexShapeCheck, WhatPassesBuildsInBox2DUnchanged) {
    // The fixed seed lets the set number in a failure message be reproduced.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int accepted = 0;
    int refused = 0;
    constexpr int SETS = 6000;
    for (int set = 0; set < SETS; ++set) {
        int count = 3 + int(random() % 6);
        // The exponent runs from -2.5 to 1, so sizes go from about 0.003 to 10, with each power of
        // ten equally likely.
        float scale = std::pow(10.0f, -2.5f + 3.5f * unit(random));
        Vec2 origin(1000.0f * (unit(random) - 0.5f), 1000.0f * (unit(random) - 0.5f));
        Vec2 along = Vec2(unit(random) - 0.5f, unit(random) - 0.5f).Normalized();
        Vec2 across(-along.y, along.x);
        // Every third set is a full cloud; the others are flattened by a factor between 1 and
        // 1e-9, down to offsets that float rounding swallows this far from the origin.
        float spread = set % 3 == 0 ? 1.0f : std::pow(10.0f, -9.0f * unit(random));
        std::vector<Vec2> points;
        for (int i = 0; i < count; ++i) {
            // Points along a line, pushed off it by `spread` of the scale.
            float t = unit(random) * scale;
            float off = (unit(random) - 0.5f) * spread * scale;
            points.push_back(origin + along * t + across * off);
        }
        if (set % 3 == 2) {
            points[0] = origin + along * (0.5f * scale) + across * scale;  // an apex over the line
        }
        std::optional<ConvexPiece> piece = ConvexShapeCheck::Check(points);
        if (!piece) {
            ++refused;
            continue;
        }
        ++accepted;
        ASSERT_GE(piece->count, 3);
        // The check may drop points but must not add any.
        ASSERT_LE(piece->count, count);
        ASSERT_GE(piece->Area(), ConvexShapeCheck::MIN_AREA);
        Box2DResult built = BuildInBox2D(*piece);
        ASSERT_EQ(built.count, piece->count) << "set " << set;
    }
    // Both answers must come up often, or the sets miss the check's edges.
    EXPECT_GT(accepted, SETS / 5);
    EXPECT_GT(refused, SETS / 5);
}
