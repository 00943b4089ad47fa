/*
 * Checks the geometry behind drawn shapes: outlines cut into triangles, fills and strokes turned
 * into meshes with soft edges, and outlines of rounded boxes. The tests use small shapes whose
 * areas and positions are easy to work out, then compare areas, vertices, alpha and index counts.
 * Signed area serves twice, as the measure a triangulation must match and as the test of a rounded
 * box's winding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "platform/render/ShapeOutline.h"
#include "platform/render/Triangulator.h"

using namespace inkloop::platform;

namespace {

// Sums absolute areas, so triangles that overlap or reach over a notch make the total too large
// instead of cancelling out. Three indices in a row form one triangle, and the small negative
// limit on the cross product leaves room for rounding.
float TriangleArea(const std::vector<Vec2>& points, const std::vector<int>& triangles) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        const Vec2 a = points[static_cast<std::size_t>(triangles[i])];
        const Vec2 b = points[static_cast<std::size_t>(triangles[i + 1])];
        const Vec2 c = points[static_cast<std::size_t>(triangles[i + 2])];
        const float cross = Vec2::Cross(b - a, c - a);
        EXPECT_GE(cross, -1e-4f) << "triangle " << i / 3 << " is wound backwards";
        sum += 0.5f * std::fabs(cross);
    }
    return sum;
}

}  // namespace

TEST(Triangulator, CutsConcaveOutlinesOfEitherWindingIntoTheirOwnArea) {
    // An L, a star and a comb: ears must never reach over a notch.
    const std::vector<Vec2> l{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Even corners lie at radius 5 and odd ones at 2, so every second corner is a notch.
        const float r = i % 2 == 0 ? 5.0f : 2.0f;
        const float a = static_cast<float>(i) * PI / 5.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const std::vector<Vec2> comb{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3},
                                 {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (std::vector<Vec2> outline : {l, star, comb}) {
        // The second pass gets the reversed outline. TriangleArea still wants cross products that
        // are not negative, so both windings must give triangles wound the same way.
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<int> triangles = Triangulator::Triangulate(outline);
            // A simple outline of n corners gives n - 2 triangles: the L has 6 corners, so 4
            // triangles and 12 indices.
            EXPECT_EQ(triangles.size(), 3 * (outline.size() - 2));
            // SignedArea2 is twice the area, signed by winding. The L covers 6, so it gives 12 one
            // way round and -12 the other.
            EXPECT_NEAR(TriangleArea(outline, triangles), 0.5f * std::fabs(Triangulator::SignedArea2(outline)), 1e-3f);
            std::reverse(outline.begin(), outline.end());
        }
    }
    EXPECT_TRUE(Triangulator::Triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
}

TEST(MeshBuilder, FeathersAPolygonWithAOnePixelFringeThatFadesOut) {
    MeshBuilder mesh;
    const std::vector<Vec2> square{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    mesh.AddPolygon(square, {}, Color{1, 0, 0, 1});
    ASSERT_EQ(mesh.Vertices().size(), 8u);
    // Each corner: one vertex half a pixel inside at full colour, one half a
    // pixel outside (along both edges) and transparent.
    for (std::size_t i = 0; i < 4; ++i) {
        const MeshVertex& inner = mesh.Vertices()[2 * i];
        const MeshVertex& outer = mesh.Vertices()[2 * i + 1];
        EXPECT_EQ(inner.color.a, 1.0f);
        EXPECT_EQ(outer.color.a, 0.0f);
        EXPECT_NEAR(std::fabs(inner.position.x - square[i].x), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(outer.position.y - square[i].y), 0.5f, 1e-4f);
        // The distances above ignore direction, and this tells inside from outside. At corner (10,
        // 10) the inner vertex is at 10.5 and the outer at 9.5 on both axes, so their squared
        // distances from the centre are 40.5 and 60.5.
        EXPECT_LT((inner.position - Vec2{15, 15}).SqrMagnitude(), (outer.position - Vec2{15, 15}).SqrMagnitude());
    }
    // Two triangles fill the square and two more make the fringe along each of its 4 edges: 10
    // triangles, 30 indices.
    EXPECT_EQ(mesh.Indices().size(), 3u * (2 + 2 * 4));
}

TEST(MeshBuilder, StrokesAreTheirWidthAcrossAndThinOnesFade) {
    MeshBuilder mesh;
    const std::vector<Vec2> points{{0, 0}, {10, 0}, {20, 0}};
    const std::vector<float> widths{4, 4, 4};
    const std::vector<Color> colors(3, Color{0, 0, 1, 1});
    mesh.AddStroke(points, widths, colors, false);
    float top = 0.0f;
    float bottom = 0.0f;
    for (const MeshVertex& v : mesh.Vertices()) {
        // The transparent vertices are the fringe's outer rim. Without them the stroke measures
        // half a fringe less on either side, hence the width minus one whole fringe below.
        if (v.color.a > 0.0f) {
            top = std::min(top, v.position.y);
            bottom = std::max(bottom, v.position.y);
        }
    }
    EXPECT_FLOAT_EQ(bottom - top, 4.0f - MeshBuilder::DEFAULT_FRINGE);

    MeshBuilder thin;
    const std::vector<float> hairline{0.25f, 0.25f, 0.25f};
    thin.AddStroke(points, hairline, colors, true);
    for (const MeshVertex& v : thin.Vertices()) {
        // The colours have alpha 1, so this limit comes from the width: a stroke 0.25 wide keeps
        // at most a quarter of its alpha.
        EXPECT_LE(v.color.a, 0.25f);
    }
    // A single point with round caps is a dot; without, nothing.
    MeshBuilder dot;
    dot.AddStroke(std::vector<Vec2>{{5, 5}}, std::vector<float>{6}, std::vector<Color>{{1, 1, 1, 1}}, true);
    EXPECT_FALSE(dot.Empty());
    MeshBuilder none;
    none.AddStroke(std::vector<Vec2>{{5, 5}}, std::vector<float>{6}, std::vector<Color>{{1, 1, 1, 1}}, false);
    EXPECT_TRUE(none.Empty());
}

TEST(ShapeOutline, RoundedBoxStaysWithinItsBoxAndCirclesGetFinerWithSize) {
    // The radius of 5 is larger than both half sides, so it has to be cut down for the outline to
    // stay within 2 across and 1 up.
    for (Vec2 p : ShapeOutline::RoundedBox({2, 1}, 5.0f, 4)) {
        EXPECT_LE(std::fabs(p.x), 2.0f + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-5f);
    }
    EXPECT_GT(Triangulator::SignedArea2(ShapeOutline::RoundedBox({2, 1}, 0.3f, 4)), 0.0f);
    EXPECT_LT(ShapeOutline::SegmentsFor(10.0f), ShapeOutline::SegmentsFor(200.0f));
    // Even a tiny size still gets 12 segments.
    EXPECT_EQ(ShapeOutline::SegmentsFor(0.1f), 12);
}
