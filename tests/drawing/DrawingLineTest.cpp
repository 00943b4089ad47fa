/*
 * Checks that a stroke grows point by point into a drawn line with a matching collider band, and
 * that completing it turns it into a physical obstacle. The fixture builds one stroke at the
 * origin, so the points handed in can be compared directly with world positions. Each growth test
 * calls AddPoint in drawing order and then reads the outline, the line and the physics queries.
 * DrawCompleted comes last, because it swaps the collider set-up, layer and body that the earlier
 * checks rely on.
 */
#include "drawing/DrawingLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/Resources.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

constexpr float WIDTH = 0.12f;
// 0.12 / 2.5 = 0.048 on each side, so the band is 0.096 wide: 0.8 of the visible line.
constexpr float HALF = WIDTH / 2.5f;

// A stroke as its template makes it, in a scene with physics, at the origin.
class StrokeTest : public ::testing::Test {
protected:
    // The order matters: members are destroyed from last to first, so the loop and the physics,
    // both built on the scene, go before it.
    Scene scene;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<FrameLoop> loop;
    Ref<SceneObject> object;
    Ref<DrawingLine> stroke;

    void SetUp() override {
        Resources resources(std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources");
        physics = std::make_unique<PhysicsWorld>(scene, PhysicsSettings::Load(resources));
        scene.AddSystem(*physics);
        loop = std::make_unique<FrameLoop>(scene);
        GameGlobalStatic::drawingColor = {0.1f, 0.2f, 0.3f, 1.0f};
        object = scene.CreateObject("DrawingLine_0", nullptr, true);
        object->SetLayer(Layers::NameToLayer(Constants::DRAWING_LINE));
        // Kinematic keeps gravity off the stroke while it is drawn; DrawCompleted gives it its
        // final body type.
        object->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
        object->AddComponent<PolygonCollider>();
        object->AddComponent<LineRenderer>()->SetWidth(WIDTH);
        stroke = object->AddComponent<DrawingLine>();
        // Woken last, when the body, collider and line are all on the object for the stroke to
        // find.
        scene.Wake(*object);
    }

    // One step of 1/60 s. Tests that don't call it see what the stroke's own calls leave behind,
    // without help from a frame.
    void RunFrame() { loop->RunFrame(1.0f / 60.0f, 0.0); }
};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST_F(StrokeTest, TakesThePencilColourAndABandOfPointEightOfItsWidth) {
    EXPECT_EQ(stroke->_lineLR->startColor, GameGlobalStatic::drawingColor);
    EXPECT_EQ(stroke->_lineLR->endColor, GameGlobalStatic::drawingColor);
    EXPECT_FLOAT_EQ(stroke->_halfWidth, HALF);
}

TEST_F(StrokeTest, GrowsItsBandOnBothSidesAroundTheNewestPoint) {
    stroke->AddPoint({1.0f, 2.0f, 0.0f});
    // The first point has no direction: its pair lies across x.
    ASSERT_EQ(stroke->_polygon2DPoints.size(), 2u);
    ExpectNear(stroke->_polygon2DPoints[0], {1.0f + HALF, 2.0f});
    ExpectNear(stroke->_polygon2DPoints[1], {1.0f - HALF, 2.0f});

    // Each new pair lies across the segment arriving at its point: moving along x puts the sides
    // at y 1.952 and 2.048, then moving up puts them at x 2.048 and 1.952. Earlier pairs are not
    // turned to suit a later segment, so the corner keeps its upright pair.
    stroke->AddPoint({2.0f, 2.0f, 0.0f});
    stroke->AddPoint({2.0f, 3.0f, 0.0f});
    // Newest right side first, back along the right, across, forward along the left.
    const std::vector<Vec2> expected = {{2.0f + HALF, 3.0f}, {2.0f, 2.0f - HALF}, {1.0f + HALF, 2.0f},
                                        {1.0f - HALF, 2.0f}, {2.0f, 2.0f + HALF}, {2.0f - HALF, 3.0f}};
    ASSERT_EQ(stroke->_polygon2DPoints.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ExpectNear(stroke->_polygon2DPoints[i], expected[i]);
    }
    EXPECT_EQ(stroke->pointCount(), 3);
    EXPECT_EQ(stroke->LastPoint(), (Vec2{2.0f, 3.0f}));
    ASSERT_EQ(stroke->_lineLR->PositionCount(), 3);
    EXPECT_EQ(stroke->_lineLR->GetPosition(1), (Vec3{2.0f, 2.0f, 0.0f}));
    // The physics finds the band, and only around the stroke.
    const unsigned mask = Layers::Mask({Constants::DRAWING_LINE});
    // Two segment middles must hit. The third point is 0.5 from both segments, so even a 0.1
    // circle stays clear of the band.
    EXPECT_TRUE(physics->OverlapCircle({1.5f, 2.0f}, 0.01f, mask));
    EXPECT_TRUE(physics->OverlapCircle({2.0f, 2.5f}, 0.01f, mask));
    EXPECT_FALSE(physics->OverlapCircle({1.5f, 2.5f}, 0.1f, mask));
}

TEST_F(StrokeTest, AOnePointStrokeCompletesAsARoundBodyAtItsPoint) {
    stroke->AddPoint({1.0f, -2.0f, 0.0f});
    stroke->DrawCompleted(BodyType::Dynamic, 1.0f);
    // The lone point is doubled, giving the line a start and an end at the same place.
    ASSERT_EQ(stroke->_lineLR->PositionCount(), 2);
    EXPECT_EQ(stroke->_lineLR->GetPosition(1), stroke->_lineLR->GetPosition(0));
    EXPECT_FALSE(stroke->_polygonCollider2D->IsEnabled());
    auto circle = object->GetComponent<CircleCollider>();
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->Offset(), (Vec2{1.0f, -2.0f}));
    // The circle takes half the visible width, 0.06, and not the narrower 0.048 of the band.
    EXPECT_FLOAT_EQ(circle->Radius(), WIDTH * 0.5f);
    EXPECT_FLOAT_EQ(object->GetComponent<RigidBody>()->Mass(), 10.0f / 1200.0f);
}

TEST_F(StrokeTest, ALongStrokeIsFoundAllAlongItsBandAndNowhereBesideIt) {
    // A long arc, drawn point by point, with queries between the points as the controller makes them.
    const unsigned mask = Layers::Mask({Constants::DRAWING_LINE});
    std::vector<Vec2> points;
    for (int i = 0; i < 200; ++i) {
        // Steps of 0.02 rad at radius 3 put points about 0.06 apart. The last angle is 3.98 rad,
        // short of a full turn, so the arc never meets itself.
        const float a = static_cast<float>(i) * 0.02f;
        points.push_back({3.0f * std::cos(a), 3.0f * std::sin(a)});
        stroke->AddPoint(Vec3{points.back()});
        if (i > 0) {
            // The newest segment is there before the next point comes.
            EXPECT_TRUE(physics->OverlapPoint((points[i] + points[i - 1]) * 0.5f, mask)) << i;
        }
    }
    // The band must be split into several pieces here, or the loop below would cross no seams.
    ASSERT_GT(stroke->_bandPieces.size(), 1u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 middle = (points[i] + points[i - 1]) * 0.5f;
        const Vec2 outward = middle.Normalized();
        EXPECT_TRUE(physics->OverlapPoint(middle, mask)) << "seam at point " << i;
        // The arc is centred on the origin, so the normalised middle points straight across the
        // band. Its edge at 0.048 is bracketed by a hit at 0.0432 and misses at 0.0576.
        EXPECT_TRUE(physics->OverlapPoint(middle + outward * (HALF * 0.9f), mask)) << i;
        EXPECT_FALSE(physics->OverlapPoint(middle + outward * (HALF * 1.2f), mask)) << i;
        EXPECT_FALSE(physics->OverlapPoint(middle - outward * (HALF * 1.2f), mask)) << i;
    }
    // Completed, the stroke's own collider holds the whole band.
    stroke->DrawCompleted(BodyType::Static, 200.0f);
    // The pieces must go once the collider takes over, and the queries switch masks because
    // completion moves the stroke to the obstacle layer.
    EXPECT_TRUE(stroke->_bandPieces.empty());
    const unsigned obstacle = Layers::Mask({Constants::OBSTACLE});
    for (std::size_t i = 1; i < points.size(); i += 7) {
        EXPECT_TRUE(physics->OverlapPoint((points[i] + points[i - 1]) * 0.5f, obstacle)) << i;
    }
}

// A released stroke of n ink entries weighs maxMass * n / 1200, unrounded.
class ReleasedStrokeMass : public StrokeTest, public ::testing::WithParamInterface<std::pair<float, float>> {};

TEST_P(ReleasedStrokeMass, IsSolidOnLayerObstacleWithTheGivenBodyAndNoStrokeBehaviour) {
    const auto [inkCount, mass] = GetParam();
    // A straight stroke of many points: its band thins to a few outline points.
    for (int i = 0; i <= 20; ++i) {
        stroke->AddPoint({static_cast<float>(i) * 0.1f, 0.0f, 0.0f});
    }
    ASSERT_EQ(stroke->_polygon2DPoints.size(), 42u);
    stroke->DrawCompleted(BodyType::Dynamic, inkCount);
    // Six covers the two corners at the far end, the two at x 0.1 where the band reaches full
    // width, and the first point's pair, which lies along this stroke.
    EXPECT_LE(stroke->_polygonCollider2D->Points().size(), 6u);
    EXPECT_GE(stroke->_polygonCollider2D->Points().size(), 4u);
    EXPECT_TRUE(stroke->_bandPieces.empty());
    EXPECT_TRUE(stroke->_polygonCollider2D->IsEnabled());
    EXPECT_FALSE(object->GetComponent<CircleCollider>());
    EXPECT_EQ(object->Layer(), Layers::NameToLayer(Constants::OBSTACLE));
    auto body = object->GetComponent<RigidBody>();
    EXPECT_EQ(body->Type(), BodyType::Dynamic);
    EXPECT_FLOAT_EQ(body->Mass(), mass);
    RunFrame();
    // From here on only the object may be used, as the stroke component is gone after a frame. The
    // line and the name stay.
    EXPECT_FALSE(object->GetComponent<DrawingLine>());
    EXPECT_TRUE(object->GetComponent<LineRenderer>());
    EXPECT_EQ(object->Name(), "DrawingLine_0");
    // It now falls as a solid body.
    for (int i = 0; i < 30; ++i) {
        RunFrame();
    }
    // The object started at y 0, so its height after half a second is the distance fallen.
    EXPECT_LT(object->GetTransform().Position().y, -0.1f);
}

// The ink count is independent of the 21 points drawn. 121 gives 1.00833, which a rounded mass
// would miss.
INSTANTIATE_TEST_SUITE_P(InkCounts, ReleasedStrokeMass,
                         ::testing::Values(std::pair{1200.0f, 10.0f}, std::pair{60.0f, 0.5f},
                                           std::pair{121.0f, 10.0f * 121.0f / 1200.0f}));
