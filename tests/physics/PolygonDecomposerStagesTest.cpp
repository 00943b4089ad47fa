// The decomposer's inner stages, on the integer grid: the simple-ring test
// and the triangulation of the rings a union leaves.

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PolygonMesh.h"
#include "platform/physics/PolygonSegments.h"
#include "platform/physics/PolygonTriangulator.h"

using namespace inkloop::platform;

namespace {

using Point = PolygonMesh::Point;
using Ring = std::vector<Point>;

// Counter-clockwise from (radius, 0), each corner rounded to the integer grid. The radius must be
// large for the count, or neighbouring corners round onto the same point.
Ring Circle(int count, std::int64_t radius) {
    Ring ring;
    for (int i = 0; i < count; ++i) {
        double a = 2.0 * 3.14159265358979 * double(i) / double(count);
        ring.push_back({std::llround(double(radius) * std::cos(a)), std::llround(double(radius) * std::sin(a))});
    }
    return ring;
}

// One row of the table below: name becomes part of the test's name, so it may hold only letters
// and digits.
struct SimplicityCase {
    std::string name;
    Ring ring;
    bool simple;
};

class PolygonSegmentsSimpleRing : public ::testing::TestWithParam<SimplicityCase> {};

Ring CircleWithADent() {
    Ring ring = Circle(400, 100000);
    // Corner 200 of 400 sits at half a turn, (-100000, 0). Its neighbours stay on the left, so the
    // two edges to the moved corner run the whole width and cut the circle's right side near x =
    // 100000.
    ring[200] = {120000, 0};  // pulled across to the far side: two edges cross the circle
    return ring;
}

}  // namespace

// Corners in the middle of a straight run are allowed. A ring stops being simple when edges cross
// (BowTie, at 5,5), when it passes through one point twice, when an edge runs back over the one
// before it, or when a corner merely lies on another edge, as (10,0) does on the bottom edge. The
// two large circles ask the same of 400 edges.
INSTANTIATE_TEST_SUITE_P(
    Table, PolygonSegmentsSimpleRing,
    ::testing::Values(SimplicityCase{"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
                      SimplicityCase{"StraightRuns", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, true},
                      SimplicityCase{"BowTie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
                      SimplicityCase{"TouchesItselfAtAPoint", {{0, 0}, {20, 0}, {10, 10}, {20, 20}, {0, 20}, {10, 10}},
                                     false},
                      SimplicityCase{"DoublesBack", {{0, 0}, {20, 0}, {10, 0}, {10, 10}}, false},
                      SimplicityCase{"CornerOnAnEdge", {{0, 0}, {20, 0}, {20, 20}, {10, 0}, {0, 20}}, false},
                      SimplicityCase{"LargeCircle", Circle(400, 100000), true},
                      SimplicityCase{"LargeCircleCrossed", CircleWithADent(), false}),
    [](const ::testing::TestParamInfo<SimplicityCase>& info) { return info.param.name; });

TEST_P(PolygonSegmentsSimpleRing, Answers) {
    EXPECT_EQ(PolygonSegments::IsSimpleRing(GetParam().ring), GetParam().simple);
}

namespace {

struct RegionCase {
    std::string name;
    std::vector<Ring> rings;  // region on the left of each
    // Doubled so that it stays a whole number and can be compared exactly. The hole (0,0),
    // (10,20), (20,10) has a doubled area of 10*10 - 20*20 = -300, which is why its square's 2 *
    // 1600 is lowered by 300. PinchedRing is two triangles of area 200 that meet at (20,20).
    std::int64_t twiceArea;
};

class PolygonTriangulatorRegions : public ::testing::TestWithParam<RegionCase> {};

// Counter-clockwise as long as x0 < x1 and y0 < y1, so the inside is the region.
Ring Square(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Turns an outer ring into a hole: with the order reversed, the left of each edge is the outside.
Ring Clockwise(Ring ring) {
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// A comb: ten teeth, every gap between them a reflex pair.
Ring Comb() {
    // The bottom edge runs left to right, so the teeth are added from the right to keep the ring
    // counter-clockwise.
    Ring ring{{0, 0}, {200, 0}};
    for (int tooth = 9; tooth >= 0; --tooth) {
        // Each tooth fills the right half of its 20 units, from y = 30 up to 100; tooth 9 stands
        // from x = 190 to 200. Ten of 10 by 70 on a base of 200 by 30 give the 13000 the table
        // expects.
        std::int64_t x = 20 * tooth;
        ring.push_back({x + 20, 100});
        ring.push_back({x + 10, 100});
        ring.push_back({x + 10, 30});
        ring.push_back({x, 30});
    }
    return ring;
}

}  // namespace

// Rings as a union leaves them: holes, rings touching at shared points, a
// ring passing through one point twice, a hole sharing an edge with its
// outer ring.
INSTANTIATE_TEST_SUITE_P(
    Table, PolygonTriangulatorRegions,
    ::testing::Values(
        RegionCase{"Comb", {Comb()}, 2 * (200 * 30 + 10 * 10 * 70)},
        RegionCase{"TwoHoles",
                   {Square(0, 0, 100, 50), Clockwise(Square(10, 10, 40, 40)), Clockwise(Square(60, 10, 90, 40))},
                   2 * (5000 - 900 - 900)},
        RegionCase{"HoleTouchingTheOuterCorner", {Square(0, 0, 40, 40), {{0, 0}, {10, 20}, {20, 10}}}, 2 * 1600 - 300},
        RegionCase{"HolesTouchingEachOther",
                   {Square(0, 0, 60, 40), Clockwise(Square(10, 10, 30, 30)), Clockwise(Square(30, 10, 50, 30))},
                   2 * (2400 - 400 - 400)},
        RegionCase{"PinchedRing", {{{20, 20}, {40, 10}, {40, 30}, {20, 20}, {0, 30}, {0, 10}}}, 2 * 400},
        RegionCase{"HoleAlongTheOuterEdge",
                   {{{0, 0}, {10, 0}, {30, 0}, {40, 0}, {40, 40}, {0, 40}}, {{10, 0}, {10, 20}, {30, 20}, {30, 0}}},
                   2 * (1600 - 400)}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

// Two sums work together here. The triangles' areas must add up to the region's, and so must the
// area of their union; if two overlapped, the union would come out smaller than the sum.
TEST_P(PolygonTriangulatorRegions, TrianglesTileTheRegion) {
    const RegionCase& c = GetParam();
    PolygonMesh mesh;
    EXPECT_TRUE(PolygonTriangulator::Triangulate(c.rings, mesh));
    std::int64_t sum = 0;
    ClipperLib::Paths triangles;
    for (const auto& t : mesh.triangles) {
        Point a = mesh.points[t[0]];
        Point b = mesh.points[t[1]];
        Point d = mesh.points[t[2]];
        // Twice the signed area: positive for a counter-clockwise triangle, zero for one whose
        // corners lie on a line, so flat triangles fail as well.
        std::int64_t twice = PolygonMesh::Cross(a, b, d);
        EXPECT_GT(twice, 0) << "a triangle turns the wrong way";
        sum += twice;
        // Clipper also works on integers, so the corners pass over without rounding.
        triangles.push_back({{a.x, a.y}, {b.x, b.y}, {d.x, d.y}});
    }
    EXPECT_EQ(sum, c.twiceArea);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(triangles, ClipperLib::ptSubject, true);
    ClipperLib::Paths joined;
    // With the non-zero rule, ground covered by several triangles of the same turn counts once.
    clipper.Execute(ClipperLib::ctUnion, joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double joinedArea = 0.0;
    for (const auto& path : joined) {
        // Area is signed, and Clipper gives holes the opposite turn to outer rings, so adding the
        // paths up takes the holes off.
        joinedArea += ClipperLib::Area(path);
    }
    EXPECT_DOUBLE_EQ(2.0 * joinedArea, double(c.twiceArea)) << "triangles overlap";
}
