/*
 * Drives drawn and level dot lines through a physics scene and checks their outline, mass, resting
 * state and overlaps. A drawn line is spawned, fed one AddPoint per dot and finished with
 * DrawSucceed; a level line already has its dots and is adopted with InitWithDots. The tests then
 * step time and read the line's own state. Lines that overlap list each other in intersectLines,
 * run at half time and hide the dots that lie inside the other, and much of the file follows how
 * that begins, holds and ends.
 */
#include "world/DotLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "game/Constants.h"
#include "platform/core/Layers.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timectl/LocalClock.h"
#include "platform/timectl/TimedBody.h"
#include "world/Helper.h"
#include "world/MovingPlatform.h"

namespace inkloop::test {
namespace {

using platform::BodyType;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Distance between neighbouring dots; ring sizes and the mass cases are counted in this unit.
constexpr float DOT_GAP = 0.05f;
// The dot template draws 0.12 wide; the band is 0.8 of that.
constexpr float DOT_HALF_WIDTH = 0.12f / 2.5f;

// Makes lines in the two ways the game does and judges their dots from outside. The helpers return
// references to components the scene owns, so they hold only while the line's object exists.
class DotLineScene : public WorldFixture {
protected:
    // A line as the drawing controller makes one: the magic line at the origin,
    // one dot per ink unit, shown, tagged and named.
    DotLine& NewMagicLine() {
        auto object = Spawn("Lines/MagicLine", {});
        object->SetTag(std::string(Constants::LINE));
        // The counter belongs to the fixture object, so names start again at Line_1 in each test.
        object->SetName("Line_" + std::to_string(++lineCount));
        return *object->GetComponent<DotLine>();
    }

    // A drawn ring of dots DOT_GAP apart, counter-clockwise from its rightmost point.
    DotLine& DrawRing(Vec2 center, float radius, BodyType bodyType) {
        DotLine& line = NewMagicLine();
        // Rounded to whole dots, so the gap is only close to DOT_GAP: radius 1 gives 125.66, thus
        // 126 dots about 0.0499 apart.
        const int count = static_cast<int>(std::lround(2.0 * platform::PI * radius / DOT_GAP));
        // Stops one step short of the full turn, since a dot at i == count would fall on the first
        // one.
        for (int i = 0; i < count; ++i) {
            const float angle = 2.0f * platform::PI * static_cast<float>(i) / static_cast<float>(count);
            line.AddPoint(Vec3{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), 0.0f});
        }
        // Has to come after the last AddPoint: it finishes the band and empties the list of points
        // that AddPoint extends.
        line.DrawSucceed(bodyType);
        return line;
    }

    // A level ring, adopted as the drawing controller adopts level lines.
    DotLine& LevelRing(const std::string& prefab, Vec3 position, BodyType bodyType) {
        auto object = Spawn(prefab, position);
        DotLine& line = *object->GetComponent<DotLine>();
        // The body type is set before InitWithDots, so the line is adopted with the type it will
        // keep.
        line.time().body->SetBodyType(bodyType);
        line.InitWithDots();
        return line;
    }

    // The mean of the dots, which is the ring's centre when they are evenly spread around it. It
    // follows the ring wherever physics takes it. The line must have at least one dot, as the sum
    // is divided by their number.
    static Vec2 DotCentre(const DotLine& line) {
        Vec2 sum;
        const auto points = line.GetAllDotPosition();
        for (Vec2 p : points) {
            sum += p;
        }
        return sum / static_cast<float>(points.size());
    }

    // Hiding moves a dot to another layer and leaves the object in place, so the layer is what
    // tells.
    static bool IsHidden(SceneObject& dot) {
        return dot.Layer() == platform::Layers::NameToLayer(Constants::DOT_HIDE);
    }

    // Every dot clearly inside the other ring's circle is hidden and
    // transparent; every dot clearly outside is shown in ink. Returns how many
    // were hidden.
    static int ExpectHiddenInside(DotLine& line, Vec2 otherCentre, float otherRadius, float margin) {
        int hidden = 0;
        const auto points = line.GetAllDotPosition();
        // Position i belongs to dot i, so the two lists must keep the same order.
        for (std::size_t i = 0; i < line.dots.size(); ++i) {
            SceneObject& dot = *line.dots[i];
            const float distance = Vec2::Distance(points[i], otherCentre);
            const auto color = dot.GetComponent<platform::SpriteRenderer>()->Color();
            // Dots within margin of the circle may be either way and are not checked, though the
            // hidden ones among them still count. With radius 1 and margin 0.08, dots nearer than
            // 0.92 must be hidden and those beyond 1.08 shown.
            if (distance < otherRadius - margin) {
                EXPECT_TRUE(IsHidden(dot)) << dot.Name();
                EXPECT_EQ(color, GameGlobalStatic::transparentLineColor) << dot.Name();
            } else if (distance > otherRadius + margin) {
                EXPECT_FALSE(IsHidden(dot)) << dot.Name();
                EXPECT_EQ(color, INK) << dot.Name();
            }
            hidden += IsHidden(dot) ? 1 : 0;
        }
        return hidden;
    }

    int lineCount = 0;
};

// Each dot adds one point at the front of the list and one at the back. The list thus runs up one
// side of the band and down the other, and is a closed outline after every dot.
TEST_F(DotLineScene, GrowsItsBandOnePointEachSidePerDot) {
    DotLine& line = NewMagicLine();
    EXPECT_FLOAT_EQ(DotLine::halfWidth, DOT_HALF_WIDTH);

    line.AddPoint({1.0f, 2.0f, 0.0f});
    // The first dot has no direction: its points lie along x, the minus side appended.
    ASSERT_EQ(line.polygon2DPoints.size(), 2u);
    EXPECT_NEAR(line.polygon2DPoints[0].x, 1.0f + DOT_HALF_WIDTH, 1e-6f);
    EXPECT_NEAR(line.polygon2DPoints[0].y, 2.0f, 1e-6f);
    EXPECT_NEAR(line.polygon2DPoints[1].x, 1.0f - DOT_HALF_WIDTH, 1e-6f);
    EXPECT_NEAR(line.polygon2DPoints[1].y, 2.0f, 1e-6f);

    // Going right, the second dot's points lie across: left side (+y) appended.
    line.AddPoint({1.05f, 2.0f, 0.0f});
    ASSERT_EQ(line.polygon2DPoints.size(), 4u);
    EXPECT_NEAR(line.polygon2DPoints.front().x, 1.05f, 1e-6f);
    EXPECT_NEAR(line.polygon2DPoints.front().y, 2.0f - DOT_HALF_WIDTH, 1e-6f);
    EXPECT_NEAR(line.polygon2DPoints.back().x, 1.05f, 1e-6f);
    EXPECT_NEAR(line.polygon2DPoints.back().y, 2.0f + DOT_HALF_WIDTH, 1e-6f);
    // The collider is brought up to date with every point added, not only when the line is
    // finished.
    EXPECT_EQ(line.polygonCollider2D->Points(), line.polygon2DPoints);

    ASSERT_EQ(line.dots.size(), 2u);
    EXPECT_EQ(line.dots[1]->Name(), "Dot_1");
    EXPECT_EQ(line.dots[1]->Parent(), &line.GetObject());
    EXPECT_EQ(line.dots[1]->GetComponent<platform::SpriteRenderer>()->Color(), INK);
}

// The ring has 126 dots and so 252 band points before thinning. The limit of two thirds of the
// dots, 84, is far below that, while the lower limit of 8 makes sure a ring is still left.
TEST_F(DotLineScene, CompletionThinsTheBandCopiesItToTheTriggerAndWakesTheChildren) {
    DotLine& line = DrawRing({0.0f, 0.0f}, 1.0f, BodyType::Kinematic);
    const auto& band = line.polygonCollider2D->Points();
    EXPECT_LT(band.size(), 2 * line.dots.size() / 3);
    EXPECT_GE(band.size(), 8u);
    EXPECT_EQ(line.bodyPolygonCollider2D->Points(), band);
    EXPECT_TRUE(line.bodyPolygonCollider2D->isTrigger);
    EXPECT_TRUE(line.body->ActiveSelf());
    EXPECT_TRUE(line.target->GetObject().ActiveSelf());
    // The drawing data is given up on completion, so no more points can be added to this outline
    // afterwards.
    EXPECT_TRUE(line.polygon2DPoints.empty());
    EXPECT_TRUE(line.dotPrefab.empty());
    EXPECT_EQ(line.time().body->BodyType(), BodyType::Kinematic);
}

TEST_F(DotLineScene, CompletionKeepsTheOutlineOfADisabledCollider) {
    DotLine& line = NewMagicLine();
    for (int i = 0; i < 40; ++i) {
        line.AddPoint({DOT_GAP * static_cast<float>(i), 0.0f, 0.0f});
    }
    // Copied before DrawSucceed, which empties the line's own list.
    const std::vector<Vec2> outline = line.polygon2DPoints;
    line.polygonCollider2D->SetEnabled(false);
    line.DrawSucceed(BodyType::Kinematic);
    // A straight row is where thinning would drop the most, so an unchanged list shows that a
    // disabled collider keeps all its points. The trigger gets the same full outline.
    EXPECT_EQ(line.polygonCollider2D->Points(), outline);
    EXPECT_EQ(line.bodyPolygonCollider2D->Points(), outline);
}

// The cases sit on both sides of a step. Mass is the whole number of 120-dot groups: 239 / 120 is
// 1.99 and gives 1, and 240 gives 2.
struct MassCase {
    int dots;
    float mass;
    friend void PrintTo(const MassCase& c, std::ostream* os) { *os << c.dots << " dots"; }
};

class DotLineMass : public DotLineScene, public testing::WithParamInterface<MassCase> {};

TEST_P(DotLineMass, GrowsInWholeStepsOfATenthOfTheInk) {
    DotLine& line = NewMagicLine();
    for (int i = 0; i < GetParam().dots; ++i) {
        // A zigzag keeps the 60-unit maximum inside a few units.
        const int row = i / 100;
        // Odd rows run backwards, so the line turns instead of jumping: dot 99 is in column 99 of
        // row 0, and dot 100 is in column 99 of row 1, straight above it. The 1200 dots fit in
        // 4.95 by 2.2 units.
        const int column = row % 2 == 0 ? i % 100 : 99 - i % 100;
        line.AddPoint({DOT_GAP * static_cast<float>(column), 0.2f * static_cast<float>(row), 0.0f});
    }
    line.DrawSucceed(BodyType::Kinematic);
    EXPECT_FLOAT_EQ(line.GetComponent<platform::RigidBody>()->Mass(), GetParam().mass);
}

INSTANTIATE_TEST_SUITE_P(Dots, DotLineMass,
                         testing::Values(MassCase{119, 0.0f}, MassCase{120, 1.0f}, MassCase{239, 1.0f}, MassCase{240, 2.0f},
                                         MassCase{1199, 9.0f}, MassCase{1200, 10.0f}));

// A drawn line must be found still at two samples in a row, as one slow sample could be the top of
// a bounce or the start of a fall. A level line counts as stopped from InitWithDots on. The rings
// stand well apart, so no overlap affects either.
TEST_F(DotLineScene, DrawnLineRestsAtItsSecondStillSampleLevelLineAtOnce) {
    DotLine& drawn = DrawRing({0.0f, 0.0f}, 0.5f, BodyType::Kinematic);
    DotLine& level = LevelRing("Lines/Ring", {4.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    EXPECT_FALSE(drawn.isStopped);
    EXPECT_TRUE(level.isStopped);
    Step(0.3);  // first sample: slow, but nothing before it was
    EXPECT_TRUE(drawn.isLastStopped);
    EXPECT_FALSE(drawn.isStopped);
    Step(0.2);
    EXPECT_TRUE(drawn.isStopped);
    EXPECT_TRUE(level.isStopped);
}

TEST_F(DotLineScene, FallingLineIsNotStoppedUntilItLandsAndNeverHidesALoneLinesDots) {
    Ground(0.0f);
    DotLine& line = DrawRing({0.0f, 4.0f}, 0.6f, BodyType::Dynamic);
    Step(0.5);
    EXPECT_FALSE(line.isStopped);
    Step(3.0);
    EXPECT_TRUE(line.isStopped);
    // The ring rests on the outer edge of its band, so its centre is one radius and half a band
    // above the ground: 0.648.
    EXPECT_NEAR(line.LineCenter().y, 0.6f + DOT_HALF_WIDTH, 0.05f);
    for (auto& dot : line.dots) {
        EXPECT_FALSE(IsHidden(*dot));
        EXPECT_EQ(dot->GetComponent<platform::SpriteRenderer>()->Color(), INK);
    }
    // With no overlap there is nothing to slow the line, even after a landing.
    EXPECT_FLOAT_EQ(line.time().clock->LocalTimeScale(), 1.0f);
}

// The resting ring is kinematic and hangs in place. The dropped one passes through its outline and
// ends on the ground with the centres less than a radius apart, so each ring holds the other's
// centre and both keep the overlap.
TEST_F(DotLineScene, DroppedRingPassesIntoARestingRingAndBothHideWhatTheOtherEncloses) {
    Ground(0.0f);
    int graphUpdates = 0;
    // Counts the requests to refresh the path graph, which must come while a ring moves through
    // the other and stop once both are at rest.
    PathGraphRequests::updateWithinBounds = [&](const platform::NavBounds&) { ++graphUpdates; };
    DotLine& resting = LevelRing("Lines/Ring", {0.0f, 1.2f, 0.0f}, BodyType::Kinematic);
    DotLine& dropped = DrawRing({0.6f, 4.0f}, 1.0f, BodyType::Dynamic);

    Step(1.0);
    // Asserted because element 0 of both lists is read next.
    ASSERT_EQ(resting.intersectLines.size(), 1u);
    ASSERT_EQ(dropped.intersectLines.size(), 1u);
    EXPECT_EQ(resting.intersectLines[0].Get(), &dropped);
    EXPECT_EQ(dropped.intersectLines[0].Get(), &resting);
    // The easing to half time takes 0.1 s.
    EXPECT_FLOAT_EQ(resting.time().clock->LocalTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(dropped.time().clock->LocalTimeScale(), 0.5f);
    EXPECT_GT(graphUpdates, 0);

    // Long enough for a ring that now falls at half time to land and settle.
    Step(8.0);
    ASSERT_TRUE(dropped.isStopped);
    const Vec2 droppedCentre = DotCentre(dropped);
    EXPECT_TRUE(Helper::IsPointInPolygon(resting.GetAllDotPosition(), droppedCentre));
    EXPECT_NEAR(droppedCentre.y, 1.0f + DOT_HALF_WIDTH, 0.06f);
    EXPECT_EQ(resting.intersectLines.size(), 1u);
    EXPECT_EQ(dropped.intersectLines.size(), 1u);
    EXPECT_FLOAT_EQ(resting.time().clock->LocalTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(dropped.time().clock->LocalTimeScale(), 0.5f);

    // The last hiding pass ran before the dropped ring settled, within the
    // rest threshold of where it lies now.
    const float margin = 0.08f;
    // The minimum of 20 keeps the check from passing with no dots hidden at all. The second call
    // swaps the roles, each time with the other ring's centre and radius 1.
    EXPECT_GT(ExpectHiddenInside(resting, droppedCentre, 1.0f, margin), 20);
    EXPECT_GT(ExpectHiddenInside(dropped, DotCentre(resting), 1.0f, margin), 20);

    // Both at rest: no more graph refreshes.
    const int settledUpdates = graphUpdates;
    Step(1.0);
    EXPECT_EQ(graphUpdates, settledUpdates);
}

// A ring falling fast past the edge of another overlaps it for less than the
// 0.1 s ease to half time. Once nothing overlaps it, it must run at full time
// again, not keep falling at the eased half speed.
TEST_F(DotLineScene, ARingThatGrazesAnotherEndsAtFullTime) {
    DotLine& resting = LevelRing("Lines/Ring", {0.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    // Two rings of radius 1 with half bands of 0.048 touch when their centres are 2.096 apart. At
    // 2.065 sideways they overlap only while their heights differ by less than about 0.36, some
    // 0.72 units of fall, and the drop from 8 makes that brief.
    DotLine& grazing = DrawRing({2.065f, 8.0f}, 1.0f, BodyType::Dynamic);
    double overlapStart = -1.0;
    double overlapEnd = -1.0;
    double now = 0.0;
    // Goes frame by frame to catch the first frame with an overlap and the first without one. The
    // limit of 3 s ends the loop if the rings never meet or never part.
    while (now < 3.0 && overlapEnd < 0.0) {
        Frame();
        now += FRAME;
        if (overlapStart < 0.0 && !grazing.intersectLines.empty()) {
            overlapStart = now;
        }
        if (overlapStart >= 0.0 && grazing.intersectLines.empty()) {
            overlapEnd = now;
        }
    }
    ASSERT_GE(overlapStart, 0.0) << "the rings never met";
    ASSERT_GE(overlapEnd, 0.0) << "the rings never parted";
    ASSERT_LT(overlapEnd - overlapStart, 0.1) << "not a graze: the ease had time to end";
    EXPECT_TRUE(resting.intersectLines.empty());
    // Three times the length of the ease, so whichever ease was still running has ended.
    Step(0.3);
    EXPECT_FLOAT_EQ(grazing.time().clock->LocalTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(resting.time().clock->LocalTimeScale(), 1.0f);
}

TEST_F(DotLineScene, ALineThatSinksIntoAnotherLoopKeepsItWhileTheOtherLetsGo) {
    // The ground lies inside the big kinematic ring, which it does not push.
    Ground(-0.5f, 1.6f);
    DotLine& big = LevelRing("Lines/Ring", {0.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    // It comes to rest near y = -0.5 + 0.35 + 0.048 = -0.102, about 0.41 from the big ring's
    // centre if x stays at 0.4. Its farthest dot is then 0.76 out, inside radius 1, while the big
    // ring's nearest dot is 0.59 from the small centre, outside radius 0.35.
    DotLine& small = DrawRing({0.4f, 2.0f}, 0.35f, BodyType::Dynamic);
    Step(6.0);
    ASSERT_TRUE(small.isStopped);
    // The small ring's centre is inside the big loop; the big centre is not
    // inside the small one.
    EXPECT_EQ(small.intersectLines.size(), 1u);
    EXPECT_TRUE(big.intersectLines.empty());
    // Each line's time follows its own list, so only the one that still has an overlap runs slow.
    EXPECT_FLOAT_EQ(small.time().clock->LocalTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(big.time().clock->LocalTimeScale(), 1.0f);
    for (auto& dot : small.dots) {
        EXPECT_TRUE(IsHidden(*dot)) << dot->Name();
    }
    for (auto& dot : big.dots) {
        EXPECT_FALSE(IsHidden(*dot)) << dot->Name();
    }
}

// A line prefab and how many times the level must be lost when that line falls out of play.
struct BoundCase {
    const char* prefab;
    int loses;
    friend void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.prefab; }
};

class DotLineBound : public DotLineScene, public testing::WithParamInterface<BoundCase> {};

TEST_P(DotLineBound, LeavesPlayAndAFinalLineLosesTheLevel) {
    auto bound = Spawn("Bounds/Bound", {0.0f, -3.0f, 0.0f});
    // Ten times as wide, so the falling ring cannot miss it.
    bound->GetTransform().SetLocalScale({10.0f, 1.0f, 1.0f});
    DotLine& line = LevelRing(GetParam().prefab, {0.0f, 0.0f, 0.0f}, BodyType::Dynamic);
    Step(1.5);
    EXPECT_FALSE(line.GetObject().ActiveSelf());
    // The line is switched off but not destroyed, so the reference is still good for these checks.
    EXPECT_FALSE(line.GetObject().IsDestroyed());
    EXPECT_EQ(loseCalls, GetParam().loses);
    // A second look after more time shows that the loss is not reported again.
    Step(1.0);
    EXPECT_EQ(loseCalls, GetParam().loses);
}

INSTANTIATE_TEST_SUITE_P(Rings, DotLineBound,
                         testing::Values(BoundCase{"Lines/Ring", 0}, BoundCase{"Lines/FinalRing", 1}));

TEST_F(DotLineScene, OverlapOnAPlatformSlowsItOnceAndItsEndRestoresTheSpeed) {
    auto root = Spawn("Platforms/MovingPlatform", {0.0f, -5.0f, 0.0f});
    root->SetName("MovingPlatform_1");
    MovingPlatform& platform = *root->Child("Body")->GetComponent<MovingPlatform>();
    DotLine& line = LevelRing("Lines/Ring", {0.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    // Five units away, too far to overlap, so the only changes to intersectLines are the calls
    // made below.
    DotLine& other = LevelRing("Lines/Ring", {5.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    // The line has to sit under the platform's root for its overlaps to reach the platform's
    // speed.
    line.GetObject().SetParent(root.Get());
    Frame();
    ASSERT_FLOAT_EQ(platform.originSpeed, 1.0f);

    auto otherRef = other.SelfRef<DotLine>();
    line.AddIntersectLine(otherRef);
    // The repeat must change nothing. Halving again would give 0.25, and the single removal below
    // would not bring back 1.
    line.AddIntersectLine(otherRef);
    EXPECT_EQ(line.intersectLines.size(), 1u);
    EXPECT_FLOAT_EQ(platform.originSpeed, 0.5f);
    line.RemoveIntersectLine(otherRef);
    EXPECT_FLOAT_EQ(platform.originSpeed, 1.0f);
}

}  // namespace
}  // namespace inkloop::test
