// Scenario tests of the drawing controller: levels written by the test, the
// game on the virtual clock, strokes played through the pointer source.
#include "drawing/DotLineFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrawingFixture.h"
#include "game/Constants.h"
#include "platform/core/Layers.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"
#include "world/DotLine.h"
#include "world/DynamicObject.h"
#include "world/Helper.h"
#include "world/Player.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

constexpr float DOT_GAP = 0.05f;
constexpr float DOT_RADIUS = 0.06f;  // the shipped dot's

bool HasTarget(const Player& bird, const Ref<Transform>& target) {
    return std::any_of(bird.targets.begin(), bird.targets.end(),
                       [&](const Ref<SceneObject>& t) { return t.Get() == &target->GetObject(); });
}

}  // namespace

class DrawingTest : public DrawingFixture {
protected:
    // Runs frames until the condition holds; false after maxSeconds.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 10.0) {
        const double until = session->RealSeconds() + maxSeconds;
        while (!condition()) {
            if (session->RealSeconds() >= until) {
                return false;
            }
            session->RunFrame();
        }
        return true;
    }

    // Drag samples at 60 Hz along straight legs between world points, from t
    // on, at a speed in world units a second; the pointer must be down.
    std::string Drags(const std::vector<Vec2>& points, float speed, double& t) {
        std::string text;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vec2 from = points[i - 1];
            const Vec2 to = points[i];
            const int steps = std::max(1, static_cast<int>(std::ceil(Vec2::Distance(from, to) / speed * 60.0f)));
            for (int k = 1; k <= steps; ++k) {
                t += 1.0 / 60.0;
                const float f = static_cast<float>(k) / static_cast<float>(steps);
                text += Sample(t, "drag", from + (to - from) * f);
            }
        }
        return text;
    }

    Ref<DotLine> NewestLine() { return Factory()->lines.empty() ? Ref<DotLine>() : Factory()->lines.back(); }
};

TEST_F(DrawingTest, ALoopAroundFreeRoomBecomesADottedLineWhoseTargetReachesTheBirdAfterThePause) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    ASSERT_EQ(factory.lines.size(), 2u) << "the level's start and final rings";
    Play(Circle({0.0f, 0.0f}, 1.2f));
    ASSERT_TRUE(RunUntil([&] { return factory.IsShowingMagicLine(); }));

    const Ref<DotLine> line = NewestLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(factory.lines.size(), 3u);
    EXPECT_EQ(line->GetObject().Name(), "Line_3");
    EXPECT_TRUE(line->GetObject().CompareTag(Constants::LINE));
    EXPECT_TRUE(line->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(factory.hasTouched);
    EXPECT_FALSE(factory._drawingLine);
    // One visible dot for every ink entry of the stroke, more than dotInterval in the loop.
    EXPECT_EQ(line->dots.size(), factory.currLinePoints.size());
    EXPECT_EQ(factory.useDots, static_cast<int>(factory.currLinePoints.size()));
    EXPECT_GT(static_cast<int>(factory.drawingSubPoints.size()), factory.dotInterval);

    // The target sits on a grid point of the loop's room: a 6 x 6 grid over
    // the loop's bounds, inside it and at least the room radius from its dots.
    ASSERT_TRUE(line->target);
    EXPECT_EQ(line->target->GetObject().Name(), "Target_3");
    const Vec3 at = line->target->Position();
    EXPECT_EQ(at, factory.succLineTargetPosition);
    const auto& loop = factory.drawingSubPoints;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 p : loop) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const float column = (at.x - minX) / ((maxX - minX) / 5.0f);
    const float row = (at.y - minY) / ((maxY - minY) / 5.0f);
    EXPECT_NEAR(column, std::round(column), 1e-3f);
    EXPECT_NEAR(row, std::round(row), 1e-3f);
    EXPECT_TRUE(Helper::IsPointInPolygon(loop, at.XY()));
    for (Vec2 p : loop) {
        EXPECT_GE(Vec2::Distance(p, at.XY()), Manager().minCircleLineRadius);
    }

    // The stroke is gone at the end of that frame; the bird has no target yet.
    session->RunFrame();
    EXPECT_TRUE(Strokes().empty());
    ASSERT_TRUE(factory.player);
    Player& bird = *factory.player;
    EXPECT_FALSE(HasTarget(bird, line->target));
    session->RunSeconds(0.15);
    EXPECT_FALSE(HasTarget(bird, line->target));
    session->RunSeconds(0.1);
    EXPECT_TRUE(HasTarget(bird, line->target));
    EXPECT_FALSE(factory.IsShowingMagicLine());
    EXPECT_TRUE(line->target->GetObject().ActiveSelf()) << "completed";
}

TEST_F(DrawingTest, ALoopAroundAnObstacleKeepsDrawingAndEndsAsAReleasedStroke) {
    WriteLevel(2, {{"Box_1", "Obstacles_Box", {0.0f, 0.0f, 0.0f}}});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    Play(Circle({0.0f, 0.0f}, 1.0f, 1.3));
    RunReplay();
    EXPECT_EQ(factory.lines.size(), 2u);
    EXPECT_GE(factory._intersectPointIndex, 0) << "the loop did close, around no room";
    const auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0]->Layer(), Layers::NameToLayer(Constants::OBSTACLE));
}

// The closure test on a ring of dots laid by hand around free room: the loop
// from the first dot near the tested point to the newest must hold more than
// dotInterval (30) dots.
struct Closure {
    int dots;
    int nearDot;
    bool accepted;
};

class DrawingClosureTest : public DrawingTest, public ::testing::WithParamInterface<Closure> {};

TEST_P(DrawingClosureTest, NeedsMoreThanDotIntervalDotsInTheLoop) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    const Closure c = GetParam();
    factory.currLinePoints.clear();
    // Dots before nearDot run off to the left; the loop of radius 1.2 starts there.
    for (int i = 0; i < c.nearDot; ++i) {
        factory.currLinePoints.push_back({-3.0f + 0.05f * static_cast<float>(i), -2.0f});
    }
    const int loopDots = c.dots - c.nearDot;
    for (int i = 0; i < loopDots; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(loopDots);
        factory.currLinePoints.push_back({1.2f * std::cos(a), 1.2f * std::sin(a)});
    }
    const Vec2 q = factory.currLinePoints[c.nearDot] + Vec2{0.01f, -0.01f};
    EXPECT_EQ(factory.CheckIfLineSucceed(q), c.accepted);
    EXPECT_EQ(factory._intersectPointIndex, c.accepted ? c.nearDot : -1);
}

INSTANTIATE_TEST_SUITE_P(Loops, DrawingClosureTest,
                         ::testing::Values(Closure{31, 0, true}, Closure{30, 0, false}, Closure{45, 14, true},
                                           Closure{44, 14, false}));

TEST_F(DrawingTest, AReleasedStrokeStaysAsASolidBodyOnLayerObstacleAndFalls) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    Play(Polyline({{-2.0f, 2.0f}, {0.0f, 2.5f}, {2.0f, 2.0f}}));
    RunReplay();
    const auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    SceneObject& stroke = *strokes[0];
    EXPECT_EQ(stroke.Name(), "DrawingLine_2");
    EXPECT_EQ(stroke.Layer(), Layers::NameToLayer(Constants::OBSTACLE));
    EXPECT_TRUE(stroke.CompareTag(Constants::OBSTACLE_DYNAMIC));
    EXPECT_FALSE(stroke.GetComponent<DrawingLine>());
    EXPECT_EQ(stroke.GetComponent<RigidBody>()->Type(), BodyType::Dynamic);
    EXPECT_FALSE(factory._drawingLine);
    EXPECT_FALSE(factory.currentLine) << "the magic line is discarded";
    EXPECT_EQ(factory.lines.size(), 2u);
    const float y = stroke.GetTransform().Position().y;
    session->RunSeconds(0.5);
    EXPECT_LT(stroke.GetTransform().Position().y, y - 0.5f);
    // What the player sees falls with the body: the drawn line lies on its band.
    const Vec3 picture = stroke.GetComponent<LineRenderer>()->Bounds().Center();
    const Vec3 band = stroke.GetComponent<PolygonCollider>()->Bounds().Center();
    EXPECT_NEAR(picture.x, band.x, 0.02f);
    EXPECT_NEAR(picture.y, band.y, 0.02f);
    EXPECT_LT(picture.y, 2.0f - 0.5f);
}

TEST_F(DrawingTest, TheFirstStrokeThatEndsReleasesTheFrozenLevelOnce) {
    WriteLevel(2, {{"BoxDynamic_1", "Obstacles_BoxDynamic", {3.0f, 0.0f, 0.0f}}});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    auto box = Scene().Find("BoxDynamic_1")->GetComponent<RigidBody>();
    EXPECT_EQ(box->Type(), BodyType::Kinematic);
    Play(Polyline({{-2.0f, 2.0f}, {0.0f, 2.0f}}));
    RunReplay();
    EXPECT_TRUE(factory.hasDrawedLine);
    EXPECT_EQ(box->Type(), BodyType::Dynamic);
    // Frozen again by hand: a second stroke does not run the hook again.
    box->SetType(BodyType::Kinematic);
    Play(Polyline({{-2.0f, 4.0f}, {0.0f, 4.0f}}));
    RunReplay();
    EXPECT_EQ(Strokes().size(), 2u);
    EXPECT_EQ(box->Type(), BodyType::Kinematic);
}

TEST_F(DrawingTest, ADragThroughAnObstacleStopsOneDotWidthShortAndShowsTheHintLine) {
    // A wall whose left face stands at x = 1.
    WriteLevel(2, {{"Wall_1", "Obstacles_Box", {1.5f, 0.0f, 0.0f}, {1.0f, 3.0f, 1.0f}}});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    double t = 0.0;
    // Steps of half a unit: the one that meets the wall starts well clear of it.
    std::string text = Sample(t, "press", {-2.0f, 0.0f});
    text += Drags({{-2.0f, 0.0f}, {3.5f, 0.0f}}, 30.0f, t);
    const double blockedAt = t;
    // Back into free room, then up.
    text += Drags({{3.5f, 0.0f}, {0.0f, 2.0f}}, 6.0f, t);
    const double freeAt = t;
    text += Sample(t += 0.1, "release", {0.0f, 2.0f});
    Play(text);

    RunReplayUntil(blockedAt);
    ASSERT_TRUE(factory._drawingLine);
    const Vec2 last = factory._drawingLine->LastPoint();
    // A dot width short of the wall's face (and of the physics' 0.01 skin on it).
    EXPECT_LE(last.x, 1.0f - 2.0f * DOT_RADIUS + 1e-4f);
    EXPECT_GE(last.x, 1.0f - 2.0f * DOT_RADIUS - 0.011f);
    EXPECT_NEAR(last.y, 0.0f, 1e-4f);
    ASSERT_EQ(factory.tmpLR->PositionCount(), 2);
    EXPECT_NEAR(factory.tmpLR->GetPosition(0).x, last.x, 1e-3f);
    EXPECT_NEAR(factory.tmpLR->GetPosition(1).x, 3.5f, 1e-3f);
    EXPECT_NEAR(factory.tmpLR->GetPosition(1).y, 0.0f, 1e-3f);

    RunReplayUntil(freeAt);
    EXPECT_EQ(factory.tmpLR->PositionCount(), 0);
    ASSERT_TRUE(factory._drawingLine);
    EXPECT_GT(factory._drawingLine->LastPoint().y, 1.5f);
    RunReplay();
    EXPECT_FALSE(factory._drawingLine);
    EXPECT_EQ(factory.tmpLR->PositionCount(), 0);
}

// A slow drag 0.08 from a 45-degree face: the dot-sized box the drag casts
// already touches the face. The stroke must not run ahead of the pointer and
// back (that laid twice the dots the path needs): along the wall it stops and
// shows the hint line; drawn away from the wall it goes on.
TEST_F(DrawingTest, ASlowDragHuggingADiagonalWallStopsInsteadOfJumpingAheadAndBack) {
    // A wall 6 long and 0.5 thick at 45 degrees; its upper-left face lies 0.25
    // from its centre line.
    WriteLevel(2, {{"Wall_1", "Obstacles_Box", {1.0f, 0.0f, 0.0f}, {6.0f, 0.5f, 1.0f}, 45.0f}});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    const Vec2 along{std::sqrt(0.5f), std::sqrt(0.5f)};
    const Vec2 normal{-along.y, along.x};
    const Vec2 centre{1.0f, 0.0f};
    const Vec2 from = centre + normal * (0.25f + 0.08f) - along * 1.0f;
    const Vec2 to = from + along * 2.0f;
    const Vec2 away = to + normal * 1.0f;
    double t = 0.0;
    std::string text = Sample(t, "press", from);
    text += Drags({from, to}, 0.4f, t);
    const double alongDone = t;
    text += Drags({to, away}, 0.4f, t);
    text += Sample(t += 0.1, "release", away);
    Play(text);

    RunReplayUntil(alongDone);
    const auto& dots = factory.currLinePoints;
    int backSteps = 0;
    for (std::size_t i = 1; i < dots.size(); ++i) {
        backSteps += Vec2::Dot(dots[i] - dots[i - 1], along) <= 0.0f ? 1 : 0;
    }
    EXPECT_EQ(backSteps, 0);
    // No more ink than the 2 units of path would take: 40 dot gaps and the first point.
    EXPECT_LE(factory.useDots, 41);
    ASSERT_EQ(factory.tmpLR->PositionCount(), 2) << "the hint line shows the stroke is held";
    EXPECT_NEAR(Vec2::Distance(factory.tmpLR->GetPosition(1).XY(), to), 0.0f, 0.02f);

    RunReplay();
    ASSERT_EQ(Strokes().size(), 1u);
    EXPECT_GT(Vec2::Dot(dots.back() - from, normal), 0.9f) << "the stroke left the wall with the pointer";
}

TEST_F(DrawingTest, APressOnAForbiddenSpotShowsTheMagnifierAndTheStrokeStartsWhereDrawingIsAllowed) {
    WriteLevel(2, {{"Box_1", "Obstacles_Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f}}});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    double t = 0.0;
    std::string text = Sample(t, "press", {0.0f, 0.0f});
    text += Drags({{0.0f, 0.0f}, {0.5f, 0.5f}}, 3.0f, t);
    const double insideAt = t;
    text += Drags({{0.5f, 0.5f}, {2.0f, 0.5f}}, 3.0f, t);
    const double outsideAt = t;
    text += Sample(t += 0.1, "release", {2.0f, 0.5f});
    Play(text);

    RunReplayUntil(insideAt);
    EXPECT_TRUE(factory.hasTouched);
    EXPECT_FALSE(factory._drawingLine);
    EXPECT_EQ(factory.useDots, 0);
    ASSERT_TRUE(factory.magnify);
    EXPECT_TRUE(factory.magnify->ActiveSelf());

    RunReplayUntil(outsideAt);
    ASSERT_TRUE(factory._drawingLine);
    // The stroke began at the first dragged point clear of the box by a dot radius.
    const Vec2 first = factory.currLinePoints.front();
    EXPECT_GE(first.x, 1.0f + DOT_RADIUS);
    EXPECT_LT(first.x, 1.0f + DOT_RADIUS + 0.1f);
    EXPECT_EQ(factory._drawingLine->_linePoints.front(), first);
    EXPECT_TRUE(factory.magnify->ActiveSelf()) << "shown until the touch ends";

    RunReplay();
    EXPECT_FALSE(factory.magnify->ActiveSelf());
    EXPECT_FALSE(factory.hasTouched);
}

TEST_F(DrawingTest, AStrokeOfNEntriesCostsNUnitsOfInk) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    Play(Polyline({{-2.0f, 2.0f}, {0.0f, 3.0f}, {2.0f, 2.0f}}));
    RunReplay();
    const int first = static_cast<int>(factory.currLinePoints.size());
    EXPECT_GT(first, 40);
    EXPECT_EQ(factory.useDots, first);
    // Each dot lies one dot gap from the one before it.
    for (std::size_t i = 1; i < factory.currLinePoints.size(); ++i) {
        EXPECT_NEAR(Vec2::Distance(factory.currLinePoints[i], factory.currLinePoints[i - 1]), DOT_GAP, 1e-4f);
    }
    Play(Polyline({{-2.0f, 5.0f}, {-1.0f, 5.0f}}));
    RunReplay();
    const int second = static_cast<int>(factory.currLinePoints.size());
    EXPECT_EQ(factory.useDots, first + second);
    EXPECT_NEAR(factory.GetUsedInkPercent(), 100.0f * static_cast<float>(first + second) / 1200.0f, 1e-3f);
    EXPECT_EQ(factory.StrokeCount(), 2);
}

TEST_F(DrawingTest, WithTenDotsLeftTheStrokeReachesTenDotGapsAndEndsWhenTheInkIsSpent) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    factory.useDots = 1189;  // the press costs one: ten are left
    double t = 0.0;
    std::string text = Sample(t, "press", {-2.0f, 2.0f});
    text += Drags({{-2.0f, 2.0f}, {2.0f, 2.0f}}, 8.0f, t);
    Play(text);
    RunReplay();
    EXPECT_EQ(factory.useDots, 1200);
    EXPECT_TRUE(factory.hasReachDotLimit);
    EXPECT_FALSE(factory._drawingLine) << "released when the ink ran out";
    EXPECT_FALSE(factory.hasTouched);
    const auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    // The ink clamp: no point beyond ten dot gaps from the press.
    EXPECT_LE(factory.currLinePoints.back().x, -2.0f + 10.0f * DOT_GAP + 1e-4f);
    EXPECT_EQ(static_cast<int>(factory.currLinePoints.size()), 11);

    // Every later press of the level is ignored.
    Play(Sample(0.0, "press", {0.0f, 4.0f}) + Sample(0.1, "drag", {1.0f, 4.0f}) + Sample(0.2, "release", {1.0f, 4.0f}));
    RunReplay();
    EXPECT_EQ(Strokes().size(), 1u);
    EXPECT_FALSE(factory.hasTouched);
}

TEST_F(DrawingTest, AFirstPointThatSpendsTheLastInkEndsAsAOnePointStroke) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    factory.useDots = 1199;
    Play(Sample(0.0, "press", {1.0f, 1.0f}) + Sample(0.1, "drag", {2.0f, 1.0f}) + Sample(0.2, "release", {2.0f, 1.0f}));
    RunReplay();
    const auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0]->GetComponent<CircleCollider>());
    EXPECT_EQ(strokes[0]->Layer(), Layers::NameToLayer(Constants::OBSTACLE));
    EXPECT_EQ(factory.useDots, 1200);
    EXPECT_FALSE(factory.hasTouched);
    EXPECT_EQ(factory.tmpLR->PositionCount(), 0);
    EXPECT_EQ(factory.lines.size(), 2u);
}

TEST_F(DrawingTest, PressesDuringTheAcceptancePauseAreIgnoredAndTheNextOneDraws) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    // A loop that closes, and whose stroke ends, before 0.7 s.
    std::string text = Circle({0.0f, 0.0f}, 1.2f, 1.05);
    // A press inside the 0.2 s pause, held past its end (the pause would end
    // that touch under a live stroke), and a stroke after it.
    text += Sample(0.70, "press", {-3.0f, 3.0f}) + Sample(0.72, "drag", {-2.5f, 3.0f}) +
            Sample(0.95, "drag", {-2.0f, 3.0f}) + Sample(1.00, "release", {-2.0f, 3.0f});
    text += Sample(1.20, "press", {-3.0f, 5.0f}) + Sample(1.25, "drag", {-2.0f, 5.0f});
    text += Sample(1.40, "release", {-2.0f, 5.0f});
    Play(text);
    ASSERT_TRUE(RunUntil([&] { return factory.IsShowingMagicLine(); }));
    ASSERT_LT(session->RealSeconds() - replayStart, 0.70) << "the loop closes before the second press";

    RunReplayUntil(0.76);
    ASSERT_TRUE(factory.IsShowingMagicLine());
    EXPECT_TRUE(Strokes().empty()) << "the press inside the pause started nothing";
    EXPECT_FALSE(factory.hasTouched);
    RunReplayUntil(1.01);
    EXPECT_TRUE(Strokes().empty());
    EXPECT_FALSE(factory._drawingLine);

    RunReplayUntil(1.27);
    ASSERT_FALSE(factory.IsShowingMagicLine());
    EXPECT_EQ(factory.lines.size(), 3u);
    EXPECT_TRUE(factory.hasTouched);
    EXPECT_TRUE(factory._drawingLine);
    RunReplay();
    EXPECT_FALSE(factory.hasTouched) << "its release is heard";
    EXPECT_EQ(Strokes().size(), 1u);
}

TEST_F(DrawingTest, WithInkLeftTheLevelIsNeverLostHoweverStillEverythingIs) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    Play(Polyline({{1.0f, -8.9f}, {3.0f, -8.9f}}));
    RunReplay();
    session->RunSeconds(5.0);
    EXPECT_EQ(Manager().LoseCount(), 0);
    EXPECT_FALSE(Factory()->hasReachDotLimit);
}

TEST_F(DrawingTest, WithTheInkSpentTheLevelIsLostAtTheFirstWholeSecondPassAtWhichAllRests) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    // A zigzag on the right that spends the ink before its end, then falls to the floor.
    std::vector<Vec2> zigzag;
    for (int row = 0; row < 14; ++row) {
        const float y = -1.0f + 0.3f * static_cast<float>(row);
        zigzag.push_back({row % 2 == 0 ? 0.5f : 5.0f, y});
        zigzag.push_back({row % 2 == 0 ? 5.0f : 0.5f, y});
    }
    Play(Polyline(zigzag, 3000.0));
    ASSERT_TRUE(RunUntil([&] { return factory.hasReachDotLimit; }));
    const double spentAt = Scene().GetTime().TimeSinceStart();
    EXPECT_FALSE(factory._drawingLine) << "the stroke ended with the ink";
    auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    auto rest = strokes[0]->GetComponent<DynamicObject>();
    // Everything the watch asks for: lines and loose bodies at rest, the bird idle.
    auto allRest = [&] {
        bool still = factory.IsLinesAllStoped() && factory.player &&
                     factory.player->animStatus == Constants::PLAYER_IDLE;
        for (auto& object : Scene().FindAllWithTag(Constants::OBSTACLE_DYNAMIC)) {
            still = still && object->GetComponent<DynamicObject>()->isStopped;
        }
        return still;
    };
    int passes = 0;
    int restingPasses = 0;
    while (Manager().LoseCount() == 0 && Scene().GetTime().TimeSinceStart() < spentAt + 15.0) {
        session->RunFrame();
        const int pass = static_cast<int>(std::floor(Scene().GetTime().TimeSinceStart() - spentAt + 1e-6));
        if (pass > passes) {
            passes = pass;
            restingPasses += allRest() ? 1 : 0;
        }
    }
    ASSERT_EQ(Manager().LoseCount(), 1);
    const double lostAfter = Scene().GetTime().TimeSinceStart() - spentAt;
    // At a pass of the one-second watch, to within the frame it resumed in ...
    EXPECT_GE(lostAfter, 1.0);
    EXPECT_LT(lostAfter - std::floor(lostAfter + 1e-6), 1.0 / 60.0 + 1e-6);
    // ... the first at which everything rested.
    EXPECT_EQ(restingPasses, 1);
    EXPECT_GT(passes, 1) << "the stroke fell for a while before it rested";
    EXPECT_TRUE(rest->isStopped);
}

TEST_F(DrawingTest, ThePencilFollowsTheTouchAndSwingsFasterForAFastDrag) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    ASSERT_TRUE(factory.pencil);
    // One sample that lays 25 dots at once, then slow ones that lay one each.
    const Vec2 fast{-3.0f + 25.0f * DOT_GAP + 0.01f, 0.0f};
    double t = 0.0;
    std::string text = Sample(t, "press", {-3.0f, 0.0f});
    text += Sample(t += 1.0 / 60.0, "drag", fast);
    const double fastAt = t;
    text += Drags({fast, {-1.2f, 0.0f}}, 3.0f, t);
    const double slowAt = t;
    text += Sample(t += 0.1, "release", {-1.2f, 0.0f});
    Play(text);

    RunReplayUntil(fastAt);
    EXPECT_FLOAT_EQ(factory.pencilRotateSpeed, 20.0f);
    const Vec3 at = factory.pencil->Position();
    EXPECT_NEAR(at.x, fast.x, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(at.z, -0.8f);
    EXPECT_TRUE(factory.pencil->GetObject().ActiveSelf());
    // It tilts about its base by up to ten degrees either way, swinging while the touch lasts.
    float lowest = 1e9f;
    float highest = -1e9f;
    while (session->RealSeconds() - replayStart < slowAt - 1e-9) {
        session->RunFrame();
        const float tilt = factory.pencil->LocalEulerAngles().z - factory.pencilRotateBase;
        lowest = std::min(lowest, tilt);
        highest = std::max(highest, tilt);
    }
    EXPECT_GE(lowest, -10.0f - 1e-3f);
    EXPECT_LE(highest, 10.0f + 1e-3f);
    EXPECT_GT(highest - lowest, 15.0f);
    EXPECT_FLOAT_EQ(factory.pencilRotateSpeed, 15.0f);
    RunReplay();
    EXPECT_FALSE(factory.pencil->GetObject().ActiveSelf());
}

TEST_F(DrawingTest, AFingerHeldStillShowsTheMagnifierAboveItNeverHigherThanHalfAUnitBelowTheTop) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    ASSERT_TRUE(factory.magnify && factory.magnifyView);
    EXPECT_FLOAT_EQ(factory.magnifyCompareY, 10.0f - 0.5f);
    EXPECT_FLOAT_EQ(factory.magnifyViewHalfSize, 1.2f);
    double t = 1.0;
    std::string text = Sample(0.0, "press", {1.0f, 2.0f});
    // Held still for a second, then moved up to near the top and released.
    text += Drags({{1.0f, 2.0f}, {1.0f, 9.8f}}, 10.0f, t);
    const double topAt = t;
    text += Sample(t += 0.1, "release", {1.0f, 9.8f});
    Play(text);

    RunReplayUntil(0.4);
    EXPECT_FALSE(factory.magnify->ActiveSelf());
    RunReplayUntil(0.55);
    ASSERT_TRUE(factory.magnify->ActiveSelf());
    EXPECT_NEAR(factory.magnify->GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(factory.magnify->GetTransform().Position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(factory.magnifyView->Position().y, 2.0f + 1.2f, 1e-3f);
    // Moving on keeps it; near the top its view stops below the top of the view.
    RunReplayUntil(topAt);
    EXPECT_TRUE(factory.magnify->ActiveSelf());
    EXPECT_NEAR(factory.magnify->GetTransform().Position().y, 9.8f, 1e-3f);
    EXPECT_NEAR(factory.magnifyView->Position().y, 9.5f, 1e-3f);
    EXPECT_NEAR(factory.magnifyView->Position().x, 1.0f, 1e-3f);
    RunReplay();
    EXPECT_FALSE(factory.magnify->ActiveSelf());
}

TEST_F(DrawingTest, TheTipButtonPulsesEightTimesOnlyAfterTwentyIdleSeconds) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));  // display level 2 has no free tip
    DotLineFactory& factory = *Factory();
    auto button = Scene().CreateObject("TipButton");
    factory.tipUIE = button->AddComponent<UIElement>();
    auto& tweens = *Scene().GetSystem<Tweens>();
    factory.doGameTimeAt = static_cast<float>(session->RealSeconds());  // a tap now
    factory.InitTipCoroutine();
    session->RunSeconds(10.1);
    EXPECT_EQ(tweens.CountOn(*button), 0) << "only ten seconds idle";
    session->RunSeconds(10.0);
    EXPECT_EQ(tweens.CountOn(*button), 1);
    float largest = 1.0f;
    for (int frame = 0; frame < 60 * 4 + 10; ++frame) {
        session->RunFrame();
        largest = std::max(largest, button->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(largest, 1.2f, 0.01f);
    EXPECT_EQ(factory.tipScaleLimitCount, 8);
    EXPECT_EQ(tweens.CountOn(*button), 0);
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    // A live touch holds the next pulse back.
    Play(Sample(0.0, "press", {-3.0f, 3.0f}));
    RunReplay();
    session->RunSeconds(6.0);
    EXPECT_EQ(tweens.CountOn(*button), 0);
}

TEST_F(DrawingTest, AtAWinEveryLineGoesWithAnEffectOnePerFrameAndTheBirdFliesOut) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    Play(Polyline({{-2.0f, 2.0f}, {0.0f, 2.0f}}));
    RunReplay();
    const auto stroke = Strokes().at(0);
    std::vector<Ref<DotLine>> lines = factory.lines;
    ASSERT_EQ(lines.size(), 2u);
    const Vec3 firstCentre = lines[0]->LineCenter();
    ASSERT_TRUE(factory.player);
    Player& bird = *factory.player;
    bird.StartRoutine(factory.DoWinFx());
    session->RunSeconds(0.05);
    EXPECT_TRUE(lines[0]);
    ASSERT_TRUE(RunUntil([&] { return !lines[0]; }, 0.2));
    EXPECT_TRUE(lines[1]) << "one line a frame";
    EXPECT_EQ(bird.currTarget, factory.outsideTarget);
    EXPECT_EQ(bird.animStatus, Constants::PLAYER_FLY);
    session->RunFrame();
    EXPECT_FALSE(lines[1]);
    session->RunFrame();
    int effects = 0;
    bool effectAtFirst = false;
    for (const auto& child : Manager().env->GetObject().Children()) {
        if (child->Name() == "WinFx") {
            ++effects;
            effectAtFirst = effectAtFirst || Vec3::Distance(child->GetTransform().Position(), firstCentre) < 1e-3f;
        }
    }
    EXPECT_EQ(effects, 2);
    EXPECT_TRUE(effectAtFirst);
    EXPECT_EQ(stroke->Layer(), Layers::NameToLayer(Constants::DEFAULT_LAYER)) << "off the path graph";
}

TEST_F(DrawingTest, ANewBirdSkinTakesTheOldBirdsPlaceAndLine) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    const Ref<Player> old = factory.player;
    ASSERT_TRUE(old);
    const Vec3 at = old->GetTransform().Position();
    const Ref<DotLine> host = old->lineHoster;
    ASSERT_TRUE(host);
    factory.UpdateBird();
    ASSERT_TRUE(factory.player);
    EXPECT_NE(factory.player.Get(), old.Get());
    EXPECT_EQ(factory.player->GetTransform().Position(), at);
    session->RunFrame();
    EXPECT_FALSE(old);
    ASSERT_TRUE(factory.player);
    EXPECT_EQ(factory.player->GetObject().Name(), GameGlobalStatic::GetCurrPlayerName());
    EXPECT_EQ(factory.player->GetObject().Parent(), &Manager().env->GetObject());
    EXPECT_EQ(factory.player->lineHoster, host);
    EXPECT_EQ(factory.player->targets.size(), 2u) << "the final target and the start line's";
}

TEST_F(DrawingTest, ANewPencilRestylesTheInkBarAndThePencilInTheHand) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    auto bar = Scene().CreateObject("InkBar");
    auto fillArea = Scene().CreateObject("FillArea", bar.Get());
    auto fill = Scene().CreateObject("Fill", fillArea.Get());
    auto pencilPicture = Scene().CreateObject("Pencil", bar.Get());
    factory.progressSlider = bar->AddComponent<Slider>();
    auto fillImage = fill->AddComponent<Image>();
    auto pencilImage = pencilPicture->AddComponent<Image>();
    StorePencilConfig config;
    config.drawColor = {0.9f, 0.1f, 0.2f, 1.0f};
    config.pencil = "Sprites/Pencil3";
    factory.UpdateCurrPencil(config);
    EXPECT_EQ(fillImage->Color(), config.drawColor);
    EXPECT_EQ(pencilImage->Sprite(), "Sprites/Pencil3");
    ASSERT_TRUE(factory.pencil);
    auto held = factory.pencil->GetObject().GetComponentInChildren<SpriteRenderer>(true);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Sprite(), "Sprites/Pencil3");
    // The ink bar follows the ink.
    Play(Polyline({{-2.0f, 2.0f}, {0.0f, 2.0f}}));
    RunReplay();
    EXPECT_NEAR(factory.progressSlider->Value(), 1.0f - static_cast<float>(factory.useDots) / 1200.0f, 1e-5f);
}

// The ink bar is a gauge: a drag along it moves nothing and spends nothing.
TEST_F(DrawingTest, DraggingAlongTheInkBarLeavesItShowingTheInkLeft) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    ASSERT_TRUE(factory.progressSlider);
    EventSystem events(Scene());
    const auto bar = factory.progressSlider->GetComponent<UiRect>()->ScreenRect();
    const float y = bar.y + bar.height * 0.5f;
    std::ostringstream text;
    text << "0 press " << bar.x + bar.width * 0.9f << " " << y << "\n";
    for (int i = 1; i <= 10; ++i) {
        text << 0.02 * i << " drag " << bar.x + bar.width * (0.9f - 0.08f * static_cast<float>(i)) << " " << y << "\n";
    }
    text << "0.3 release " << bar.x + bar.width * 0.1f << " " << y << "\n";
    Play(text.str());
    RunReplay();
    EXPECT_FALSE(factory.progressSlider->interactable);
    EXPECT_FLOAT_EQ(factory.progressSlider->Value(), 1.0f);
    EXPECT_EQ(factory.useDots, 0);
}

TEST_F(DrawingTest, TheLoseWatchDoesNotLoseALevelThatEndedWhileItWaited) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    factory.useDots = 1199;
    Play(Sample(0.0, "press", {1.0f, -9.0f}) + Sample(0.1, "release", {1.0f, -9.0f}));
    RunReplay();
    ASSERT_TRUE(factory.hasReachDotLimit);
    // Everything comes to rest; then, before the watch's next pass, the level
    // ends some other way (a bound, the restart button).
    auto stroke = Strokes().at(0)->GetComponent<DynamicObject>();
    ASSERT_TRUE(RunUntil([&] { return stroke->isStopped; }, 5.0));
    ASSERT_EQ(Manager().LoseCount(), 0) << "the watch passed after the rest in the same frame";
    GameGlobalStatic::gameState = GAME_STATE::END;
    session->RunSeconds(3.0);
    EXPECT_EQ(Manager().LoseCount(), 0);
}

TEST_F(DrawingTest, APressOnTheInterfaceOrAfterTheLevelEndedStartsNothing) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2));
    DotLineFactory& factory = *Factory();
    EventSystem events(Scene());
    // The level label, at the top centre of the screen, is over free world.
    const Vec2 label{540.0f, 145.0f};
    ASSERT_TRUE(events.IsPointerOverUi(label));
    std::ostringstream text;
    text << "0 press " << label.x << " " << label.y << "\n0.1 drag 700 145\n0.2 release 700 145\n";
    Play(text.str());
    RunReplay();
    EXPECT_TRUE(Strokes().empty());
    EXPECT_FALSE(factory.hasTouched);
    EXPECT_EQ(factory.useDots, 0);

    GameGlobalStatic::gameState = GAME_STATE::END;
    Play(Sample(0.0, "press", {0.0f, 2.0f}) + Sample(0.1, "drag", {1.0f, 2.0f}) + Sample(0.2, "release", {1.0f, 2.0f}));
    RunReplay();
    EXPECT_TRUE(Strokes().empty());
    EXPECT_EQ(factory.useDots, 0);
}

// A ring drawn around the start ring takes the bird in and then falls into a
// bound, which switches it off. A bird left with neither host nor reachable
// target must go idle, so that gravity and the lose watch decide the level;
// a rescue ring drawn while ink is left must still be found.
class FallenHostTest : public DrawingTest {
protected:
    // A bound just above the floor: a drawn ring that falls meets it first.
    void StartWithBound() {
        WriteLevel(2, {{"Bound_1", "Bounds_Bound", {0.0f, -9.0f, 0.0f}, {11.0f, 0.5f, 1.0f}}});
        ASSERT_NO_FATAL_FAILURE(Start(2));
    }

    // Draws the ring around the start ring and runs until the bird has taken
    // it as its host and the ring has gone into the bound.
    void DrawHostThatFalls() {
        DotLineFactory& factory = *Factory();
        Play(Circle({-3.0f, -6.5f}, 1.6f));
        ASSERT_TRUE(RunUntil([&] { return factory.IsShowingMagicLine(); }));
        const Ref<DotLine> ring = NewestLine();
        ASSERT_TRUE(ring);
        ASSERT_TRUE(factory.player);
        Player& bird = *factory.player;
        ASSERT_TRUE(RunUntil([&] { return bird.lineHoster == ring; }, 3.0)) << "the bird never entered the ring";
        ASSERT_TRUE(RunUntil([&] { return !ring->GetObject().ActiveSelf(); }, 5.0)) << "the ring never met the bound";
        fallen = ring;
    }

    Ref<DotLine> fallen;
};

TEST_F(FallenHostTest, TheBirdGoesIdleAndTheSpentLevelIsLost) {
    ASSERT_NO_FATAL_FAILURE(StartWithBound());
    ASSERT_NO_FATAL_FAILURE(DrawHostThatFalls());
    DotLineFactory& factory = *Factory();
    factory.useDots = Constants::DOT_COUNT;
    ASSERT_TRUE(factory.ReachedPointsLimit()) << "the lose watch starts";
    EXPECT_TRUE(RunUntil([&] { return Manager().LoseCount() == 1; }, 10.0))
        << "the bird is still in status " << factory.player->animStatus;
}

TEST_F(FallenHostTest, ARescueRingDrawnWithInkLeftIsStillFound) {
    ASSERT_NO_FATAL_FAILURE(StartWithBound());
    ASSERT_NO_FATAL_FAILURE(DrawHostThatFalls());
    DotLineFactory& factory = *Factory();
    Player& bird = *factory.player;
    ASSERT_TRUE(RunUntil([&] { return bird.animStatus == Constants::PLAYER_IDLE; }, 3.0))
        << "with nothing to go to the bird stays in status " << bird.animStatus;
    // A rescue ring in the same place, around the start ring the bird is back in.
    Play(Circle({-3.0f, -6.5f}, 1.6f));
    ASSERT_TRUE(RunUntil([&] { return factory.IsShowingMagicLine(); }));
    const Ref<DotLine> rescue = NewestLine();
    ASSERT_TRUE(RunUntil([&] { return HasTarget(bird, rescue->target); }, 1.0));
    EXPECT_TRUE(RunUntil([&] { return bird.currTargetLine() == rescue && bird.animStatus == Constants::PLAYER_FLY; },
                         2.0));
    EXPECT_EQ(Manager().LoseCount(), 0);
}
