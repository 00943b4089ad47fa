// Scenario tests of released strokes used as props: a stroke drawn across two
// pegs holds a ring dropped on it as a box would, and the player sees the ring
// lie on the drawn line rather than in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/LineRenderer.h"
#include "world/DotLine.h"
#include "world/Helper.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

constexpr float PEG_HALF = 0.15f;  // the pegs are boxes of scale 0.3
constexpr float PEG_Y = -3.0f;     // the left peg; the right one is `drop` lower

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0f, 1.0f) : 0.0f;
    return Vec2::Distance(p, a + ab * t);
}

// How deep the points of `a` reach into the closed outline `b`.
float Depth(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    float deepest = 0.0f;
    for (Vec2 p : a) {
        if (!Helper::IsPointInPolygon(b, p)) {
            continue;
        }
        float nearest = 1e9f;
        for (std::size_t i = 0; i < b.size(); ++i) {
            nearest = std::min(nearest, SegmentDistance(p, b[i], b[(i + 1) % b.size()]));
        }
        deepest = std::max(deepest, nearest);
    }
    return deepest;
}

float Overlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b) { return std::max(Depth(a, b), Depth(b, a)); }

std::vector<Vec2> Square(Vec2 centre, float half) {
    return {centre + Vec2{-half, -half}, centre + Vec2{half, -half}, centre + Vec2{half, half},
            centre + Vec2{-half, half}};
}

// The ring of a case: a ring drawn above the stroke, or the level's start
// ring with the bird in it, loose and hanging over the stroke until the
// stroke releases the level.
struct PropCase {
    const char* name;
    float drop;     // how much lower the right peg is than the left one
    bool drawn;     // a drawn ring, else the loose start ring
    float ringX;
    float radius;   // of a drawn ring
    friend void PrintTo(const PropCase& c, std::ostream* os) { *os << c.name; }
};

}  // namespace

class StrokePropTest : public DrawingFixture, public testing::WithParamInterface<PropCase> {
protected:
    // The collider outline of an object, in world space.
    static std::vector<Vec2> Outline(SceneObject& object) {
        std::vector<Vec2> points;
        for (Vec2 p : object.GetComponent<PolygonCollider>()->GetPath(0)) {
            points.push_back(object.GetTransform().TransformPoint({p.x, p.y, 0.0f}).XY());
        }
        return points;
    }

    // The drawn line of a stroke as the player sees it, in world space.
    static std::vector<Vec2> Picture(SceneObject& stroke) {
        auto line = stroke.GetComponent<LineRenderer>();
        std::vector<Vec2> points;
        for (int i = 0; i < line->PositionCount(); ++i) {
            const Vec3 p = line->GetPosition(i);
            points.push_back((line->useWorldSpace ? p : stroke.GetTransform().TransformPoint(p)).XY());
        }
        return points;
    }

    // How near the ring's dots come to the middle of the stroke's drawn line.
    static float DotsToPicture(DotLine& ring, SceneObject& stroke) {
        const std::vector<Vec2> picture = Picture(stroke);
        float nearest = 1e9f;
        for (Vec2 dot : ring.GetAllDotPosition()) {
            for (std::size_t i = 1; i < picture.size(); ++i) {
                nearest = std::min(nearest, SegmentDistance(dot, picture[i - 1], picture[i]));
            }
        }
        return nearest;
    }

    void WritePegLevel(const PropCase& c) {
        WriteLevel(2, {{"Peg_1", "Obstacles_Box", {-2.0f, PEG_Y, 0.0f}, {0.3f, 0.3f, 1.0f}},
                       {"Peg_2", "Obstacles_Box", {2.0f, PEG_Y - c.drop, 0.0f}, {0.3f, 0.3f, 1.0f}}});
        if (c.drawn) {
            return;
        }
        // The start ring and the bird hang 0.5 above the stroke.
        std::string level = Read("Levels/2.xml");
        const std::string low = "<x>-3</x><y>-6.5</y>";
        const std::string high = "<x>" + std::to_string(c.ringX) + "</x><y>-0.8</y>";
        for (int i = 0; i < 2; ++i) {
            level.replace(level.find(low), low.size(), high);
        }
        Write("Levels/2.xml", level);
        Write("LevelConfigs/2.xml",
              "<LevelConfig initLineStatic=\"false\" finalLineStatic=\"true\" initPlayerStatus=\"1\"/>\n");
    }
};

TEST_P(StrokePropTest, ARingDroppedOnAStrokeAcrossTwoPegsRestsOnItAsOnABox) {
    const PropCase c = GetParam();
    WritePegLevel(c);
    ASSERT_NO_FATAL_FAILURE(Start(2));
    // Drawn 0.3 above the pegs, so it falls onto them.
    const float top = PEG_Y + PEG_HALF;
    Play(Polyline({{-2.8f, top + 0.3f + 0.2f * c.drop}, {2.8f, top + 0.3f - 1.2f * c.drop}}, 300.0));
    RunReplay();
    const auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    SceneObject& stroke = *strokes[0];
    Ref<DotLine> ring = Factory()->lines.front();
    if (c.drawn) {
        session->RunSeconds(2.0);
        const std::size_t lines = Factory()->lines.size();
        const float surface = top - c.drop * (c.ringX + 2.0f) / 4.0f;
        Play(Circle({c.ringX, surface + 0.1f + 0.5f + c.radius}, c.radius));
        RunReplay();
        ASSERT_EQ(Factory()->lines.size(), lines + 1) << "the loop becomes a ring";
        ring = Factory()->lines.back();
    }
    const std::vector<Vec2> pegs[] = {Square({-2.0f, PEG_Y}, PEG_HALF), Square({2.0f, PEG_Y - c.drop}, PEG_HALF)};
    float deepest = 0.0f;
    float nearestDots = 1e9f;
    float deepestInPeg = 0.0f;
    for (int i = 0; i < 40; ++i) {
        session->RunSeconds(0.1);
        ASSERT_TRUE(ring && ring->GetObject().ActiveInHierarchy()) << "the ring fell out of the world";
        deepest = std::max(deepest, Overlap(Outline(ring->GetObject()), Outline(stroke)));
        if (i >= 10) {  // once it has landed
            nearestDots = std::min(nearestDots, DotsToPicture(*ring, stroke));
        }
        for (const auto& peg : pegs) {
            deepestInPeg = std::max(deepestInPeg, Depth(Outline(stroke), peg));
        }
    }
    // Box2D lets resting shapes overlap by its slop (0.005) and no more.
    EXPECT_LT(deepest, 0.02f) << "the ring's band sank into the stroke's";
    EXPECT_LT(deepestInPeg, 0.02f) << "the stroke was pushed into a peg";
    // Still lying on it: the ring's dots touch the drawn line from above,
    // they do not sit in its middle.
    EXPECT_GT(nearestDots, 0.04f) << "the ring looks sunk into the drawn line";
    EXPECT_LT(DotsToPicture(*ring, stroke), 0.2f) << "the ring no longer rests on the stroke";
    EXPECT_GT(ring->LineCenter().y, stroke.GetComponent<PolygonCollider>()->Bounds().Center().y);
}

INSTANTIATE_TEST_SUITE_P(Props, StrokePropTest,
                         testing::Values(PropCase{"DrawnRingOnAShelf", 0.0f, true, 0.0f, 0.7f},
                                         PropCase{"BigDrawnRingOnAShelf", 0.0f, true, 1.0f, 1.3f},
                                         PropCase{"DrawnRingOnARamp", 1.0f, true, 0.0f, 0.7f},
                                         PropCase{"StartRingWithTheBirdOnAShelf", 0.0f, false, 0.0f, 0.0f},
                                         PropCase{"StartRingWithTheBirdOnARamp", 0.3f, false, -1.0f, 0.0f}),
                         [](const testing::TestParamInfo<PropCase>& info) { return std::string(info.param.name); });
