#include "platform/physics/PolygonDecomposer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "physics/PolygonDecomposerSupport.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;
using namespace inkloop::platform::testing;

namespace {

using Paths = std::vector<std::vector<Vec2>>;

// Every piece goes to b2PolygonShape::Set, which aborts the whole program on
// a piece it cannot take, and must keep every corner: the check's hull is
// Set's hull. The pieces then become fixtures of one dynamic body, which runs
// Box2D's mass code and its asserts. The body sits at the pieces' centre:
// Box2D sums inertia about the body's origin in float and asserts that it
// stays positive once moved to the centre of mass, which rounding breaks for
// small pieces far from the origin (a 1 x 2 cm piece 20 m out), whatever the
// pieces are; where bodies sit is the physics adapter's business.
void ExpectBuildsInBox2D(const std::vector<ConvexPiece>& pieces) {
    double area = 0.0;
    b2Vec2 centre(0.0f, 0.0f);
    for (const ConvexPiece& piece : pieces) {
        for (int i = 0; i < piece.count; ++i) {
            centre += (piece.Area() / float(piece.count)) * b2Vec2(piece.points[i].x, piece.points[i].y);
        }
        area += piece.Area();
    }
    if (area > 0.0) {
        centre = (1.0f / float(area)) * centre;
    }
    // A world of its own: removing many fixtures from a world that never
    // steps costs Box2D time square in their number.
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position = centre;
    b2Body* body = world.CreateBody(&bodyDef);
    for (const ConvexPiece& piece : pieces) {
        ASSERT_GE(piece.count, 3);
        ASSERT_LE(piece.count, b2_maxPolygonVertices);
        b2Vec2 points[b2_maxPolygonVertices];
        b2Vec2 local[b2_maxPolygonVertices];
        for (int i = 0; i < piece.count; ++i) {
            points[i].Set(piece.points[i].x, piece.points[i].y);
            local[i] = points[i] - centre;
        }
        b2PolygonShape shape;
        shape.Set(points, piece.count);
        EXPECT_EQ(shape.m_count, piece.count);
        b2PolygonShape fixtureShape;
        fixtureShape.Set(local, piece.count);
        body->CreateFixture(&fixtureShape, 0.0f)->SetDensity(1.0f);
    }
    body->ResetMassData();  // once: each fixture made with a density would redo it
}

struct ShapeCase {
    std::string name;
    Paths paths;
    double area;     // of the nonzero fill, worked out by hand
    int maxPieces;   // -1: no bound
};

class PolygonDecomposerShapes : public ::testing::TestWithParam<ShapeCase> {};

std::vector<Vec2> Rectangle(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

std::vector<Vec2> Reversed(std::vector<Vec2> path) {
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, PolygonDecomposerShapes,
    ::testing::Values(
        ShapeCase{"Square", {Rectangle(0, 0, 2, 2)}, 4.0, 1},
        ShapeCase{"SquareClockwiseClosedWithRepeatsAndStraightRuns",
                  {{{0, 0}, {0, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
                  4.0,
                  1},
        ShapeCase{"ConcaveL", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}, 5.0, 2},
        ShapeCase{"SquareWithHole", {Rectangle(0, 0, 4, 4), Reversed(Rectangle(1, 1, 3, 3))}, 12.0, 4},
        ShapeCase{"InnerRingTheSameWayFillsIn", {Rectangle(0, 0, 4, 4), Rectangle(1, 1, 3, 3)}, 16.0, 1},
        ShapeCase{"HoleTouchingTheOuterCorner", {Rectangle(0, 0, 4, 4), {{0, 0}, {1, 2}, {2, 1}}}, 14.5, -1},
        ShapeCase{"FigureEight", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0, 2},
        ShapeCase{"OverlappingSquares", {Rectangle(0, 0, 2, 2), Rectangle(1, 1, 3, 3)}, 7.0, 3},
        ShapeCase{"TouchingSquares", {Rectangle(0, 0, 1, 1), Rectangle(1, 1, 2, 2)}, 2.0, 2},
        ShapeCase{"FrameOpenByAMillimetre",
                  {{{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 1.5005f}, {1, 1.5005f}, {1, 2}, {2, 2}, {2, 1}, {1, 1},
                    {1, 1.4995f}, {0, 1.4995f}}},
                  9.0 - 1.0 - 0.001,
                  -1},
        ShapeCase{"Collinear", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, 0.0, 0},
        ShapeCase{"TwoPoints", {{{0, 0}, {1, 1}}}, 0.0, 0},
        ShapeCase{"Sliver", {{{0, 0}, {1, 0}, {0.5f, 0.00001f}}}, 0.0, 0},
        ShapeCase{"NoPaths", {}, 0.0, 0}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST_P(PolygonDecomposerShapes, PiecesTileTheFill) {
    const ShapeCase& c = GetParam();
    std::vector<ConvexPiece> pieces = PolygonDecomposer::Decompose(c.paths);
    ExpectBuildsInBox2D(pieces);
    if (c.maxPieces >= 0) {
        EXPECT_LE(int(pieces.size()), c.maxPieces);
    }
    Coverage coverage = Measure(ToClipper(c.paths), pieces);
    EXPECT_NEAR(coverage.filled, c.area, 1e-6);
    EXPECT_NEAR(coverage.pieces, c.area, 1e-5);
    EXPECT_NEAR(coverage.joined, coverage.pieces, 1e-5);
    EXPECT_NEAR(coverage.inside, coverage.joined, 1e-5);
}

TEST(PolygonDecomposer, StraightBandIsOnePiece) {
    std::vector<Vec2> stroke;
    for (int i = 0; i < 40; ++i) {
        stroke.emplace_back(1.0f + 0.05f * float(i), 0.0f);
    }
    std::vector<ConvexPiece> pieces = PolygonDecomposer::Decompose({Band(stroke, 0.1f)});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].count, 4);
    EXPECT_NEAR(pieces[0].Area(), 1.95f * 0.2f, 1e-5f);
}

// A player closing a ring draws past the start: the band's two ends overlap.
TEST(PolygonDecomposer, ClosedRingBandCoversTheRingOnce) {
    std::vector<Vec2> stroke;
    for (int i = 0; i < 400; ++i) {
        float a = 2.0f * PI * 1.08f * float(i) / 399.0f;
        stroke.emplace_back(1.5f * std::cos(a), 1.5f * std::sin(a) + 0.5f);
    }
    Paths paths{Band(stroke, 0.12f)};
    std::vector<ConvexPiece> pieces = PolygonDecomposer::Decompose(paths);
    ExpectBuildsInBox2D(pieces);
    Coverage c = Measure(ToClipper(paths), pieces);
    EXPECT_NEAR(c.filled, 2.0 * PI * 1.5 * 0.24, 0.01);  // the annulus
    EXPECT_NEAR(c.pieces, c.filled, 1e-4 * c.perimeter);
    EXPECT_NEAR(c.joined, c.pieces, 1e-4 * c.perimeter);
    EXPECT_NEAR(c.inside, c.joined, 1e-4 * c.perimeter);
}

TEST(PolygonDecomposer, LeavesOutAPathWithANonFinitePointAndSaysSo) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    std::vector<ConvexPiece> pieces =
        PolygonDecomposer::Decompose({Rectangle(0, 0, 1, 1), {{5, 5}, {6, 5}, {NaN, 6}}, {{5, 5}, {6, 5}, {1e6f, 6}}});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].Area(), 1.0f, 1e-6f);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("PolygonDecomposer"));
}

namespace {

// Strokes as players draw them, and as they should not but might: random
// walks that cross themselves, nearly closed rings, straight runs with
// repeated points, scribbles folding back on themselves, very short strokes.
class StrokeMaker {
public:
    explicit StrokeMaker(unsigned seed) : random(seed) {}

    std::vector<Vec2> Next(int index) {
        switch (index % 5) {
            case 0: return Walk();
            case 1: return NearlyClosedRing();
            case 2: return StraightRuns();
            case 3: return Scribble();
            default: return Short();
        }
    }

    float HalfWidth() { return 0.05f + 0.1f * Unit(); }

private:
    float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); }
    int Count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    Vec2 Start() { return {8.0f * Unit() - 4.0f, 8.0f * Unit() - 4.0f}; }

    std::vector<Vec2> Walk() {
        std::vector<Vec2> stroke;
        Vec2 p = Start();
        float heading = 2.0f * PI * Unit();
        for (int i = Count(2, 200); i > 0; --i) {
            stroke.push_back(p);
            heading += (Unit() - 0.5f) * 1.5f;
            p += Vec2(std::cos(heading), std::sin(heading)) * (0.005f + 0.1f * Unit());
        }
        return stroke;
    }

    std::vector<Vec2> NearlyClosedRing() {
        std::vector<Vec2> stroke;
        Vec2 centre = Start();
        float radius = 0.2f + 1.5f * Unit();
        float sweep = 2.0f * PI * (0.9f + 0.2f * Unit());
        int n = Count(10, 300);
        for (int i = 0; i < n; ++i) {
            float a = sweep * float(i) / float(n - 1);
            float wobble = 1.0f + 0.03f * (Unit() - 0.5f);
            stroke.push_back(centre + Vec2(std::cos(a), std::sin(a)) * (radius * wobble));
        }
        return stroke;
    }

    // Axis-aligned and diagonal runs on a 1 cm lattice: exactly collinear
    // points, some repeated, with sharp turns between runs.
    std::vector<Vec2> StraightRuns() {
        std::vector<Vec2> stroke;
        Vec2 p(std::round(Start().x * 100.0f) / 100.0f, std::round(Start().y * 100.0f) / 100.0f);
        for (int run = Count(1, 6); run > 0; --run) {
            Vec2 step(0.01f * float(Count(-1, 1)), 0.01f * float(Count(-1, 1)));
            for (int i = Count(2, 40); i > 0; --i) {
                stroke.push_back(p);
                if (Unit() < 0.2f) {
                    stroke.push_back(p);
                }
                p += step * float(Count(1, 3));
            }
        }
        return stroke;
    }

    std::vector<Vec2> Scribble() {
        std::vector<Vec2> stroke;
        Vec2 p = Start();
        Vec2 heading(Unit() - 0.5f, Unit() - 0.5f);
        for (int i = Count(20, 300); i > 0; --i) {
            stroke.push_back(p);
            heading = (heading + Vec2(Unit() - 0.5f, Unit() - 0.5f) * 0.8f).Normalized();
            p += heading * (0.002f + 0.03f * Unit()) + Vec2(Unit() - 0.5f, Unit() - 0.5f) * 0.01f;
        }
        return stroke;
    }

    std::vector<Vec2> Short() {
        std::vector<Vec2> stroke;
        Vec2 p = Start();
        for (int i = Count(1, 5); i > 0; --i) {
            stroke.push_back(p);
            p += Vec2(Unit() - 0.5f, Unit() - 0.5f) * 0.02f;
        }
        return stroke;
    }

    std::mt19937 random;
};

}  // namespace

// The pieces of any band build in Box2D, cover the nonzero fill of the band
// and do not overlap. Two effects may shift the area, both within a fraction
// of a millimetre along the fill's perimeter: neighbouring outline points
// closer than the weld distance are merged before the union (moving a point
// by up to 3 mm), and slivers too thin for Box2D are left out. Overlaps come
// only from the union's rounding and stay far smaller.
TEST(PolygonDecomposer, AnyBandBuildsInBox2DAndTilesItsFill) {
    constexpr int STROKES = 2000;
    constexpr double COVER_SLACK = 5e-4;    // metres of perimeter
    constexpr double OVERLAP_SLACK = 5e-5;  // metres of perimeter
    StrokeMaker maker(20240611);
    int banded = 0;
    for (int s = 0; s < STROKES; ++s) {
        std::vector<Vec2> stroke = maker.Next(s);
        Paths paths{Band(stroke, maker.HalfWidth())};
        std::vector<ConvexPiece> pieces = PolygonDecomposer::Decompose(paths);
        ExpectBuildsInBox2D(pieces);
        Coverage c = Measure(ToClipper(paths), pieces);
        double cover = COVER_SLACK * c.perimeter + 1e-5;
        double overlap = OVERLAP_SLACK * c.perimeter + 1e-6;
        ASSERT_NEAR(c.pieces, c.filled, cover) << "stroke " << s << " of " << stroke.size() << " points";
        ASSERT_NEAR(c.joined, c.pieces, overlap) << "stroke " << s;
        ASSERT_NEAR(c.inside, c.joined, cover) << "stroke " << s;
        banded += c.filled > 1e-4 ? 1 : 0;
    }
    EXPECT_GT(banded, STROKES * 3 / 4);  // the strokes make real bands
}
