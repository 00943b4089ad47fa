/*
 * Plays small hand-placed levels on the virtual clock and checks how the bird picks a target,
 * flies, settles, wins and loses. The tests write a level through PlayLevel, step frames with
 * RunSeconds or RunUntil, and read the player's state: its list of targets, the current one, the
 * line hosting it and its animation status. Game-wide results come from GameGlobalStatic and the
 * manager. Some tests set the status, target or position by hand and call a single check directly,
 * to reach a state without waiting for a flight. Timing matters, as the bird checks its targets at
 * intervals, the first 0.5 s after the start.
 */
#include "world/Player.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "BirdFixture.h"
#include "game/Constants.h"
#include "platform/core/Transform.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/storage/Prefs.h"
#include "ui/ScaleThenDestroy.h"
#include "world/Helper.h"

using namespace inkloop;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;

namespace {

// Rings of radius 1 whose loops overlap: the dots inside the other loop hide
// and leave a way through.
const Placed START_RING{"Lines_InitLine_1", "Lines_Ring", {-0.6f, 0.0f}};
// Its centre is 1.5 right of and 0.3 above the start ring's, about 1.53 away. That is less than
// the two radii together, 2, so the loops cross.
const Placed FINAL_RING{"Lines_Final_1", "Lines_FinalRing", {0.9f, 0.3f}};
// Starts at the centre of the start ring; the position is that of the bird's feet, not of its
// collider.
const Placed BIRD{"Birds_Player", "Birds_Player1", {-0.6f, 0.0f}};
const Placed GROUND{"Ground_1", "Obstacles_Box", {0.0f, -8.0f}, {10.0f, 0.5f}};

// Goes by the name of the object that owns the transform. An empty reference counts as not final,
// so a bird without a target can be asked too.
bool IsFinal(const Ref<platform::Transform>& target) {
    return target && target->GetObject().Name() == Constants::FINAL_TARGET;
}

}  // namespace

TEST_F(BirdFixture, AStartRingOverlappingTheFinalRingIsWonWithoutDrawing) {
    PlayLevel({START_RING, FINAL_RING, BIRD, GROUND});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    Ref<SceneObject> finalTarget = Find("FinalTarget");
    ASSERT_TRUE(finalTarget);
    // One target belongs to the start ring and the other is the final one.
    ASSERT_EQ(bird->targets.size(), 2u);
    EXPECT_EQ(bird->targets.front(), finalTarget) << "the final target heads the list";
    EXPECT_EQ(bird->currHostName(), "Lines_InitLine_1");

    // Together with the RunUntil below this brackets the first check: nothing at 0.45 s, the final
    // target chosen by about 0.65 s.
    session->RunSeconds(0.45);
    EXPECT_FALSE(IsFinal(bird->currTarget)) << "the first check comes 0.5 s after the start";
    ASSERT_TRUE(RunUntil(0.2, [&] { return IsFinal(bird->currTarget); }));
    EXPECT_EQ(bird->animStatus, Constants::PLAYER_FLY);

    ASSERT_TRUE(RunUntil(5.0, [&] { return GameGlobalStatic::gameState == GAME_STATE::END; }))
        << "the bird never reached the final target; it is at " << bird->GetTransform().Position().x << ", "
        << bird->GetTransform().Position().y;
    // Winning empties the list and releases the host line, but leaves the bird in its flying
    // status.
    EXPECT_TRUE(bird->targets.empty());
    EXPECT_FALSE(bird->lineHoster);
    EXPECT_EQ(bird->animStatus, Constants::PLAYER_FLY);
    // The target pops: its trigger is off and the effect is on it.
    EXPECT_FALSE(finalTarget->GetComponent<platform::Collider>()->IsEnabled());
    EXPECT_TRUE(finalTarget->GetComponent<ScaleThenDestroy>());

    // The win routine pays and advances half a second later.
    session->RunSeconds(0.45);
    // Still unpaid 0.45 s after the win; the next 0.1 s carries the clock past the half second.
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    session->RunSeconds(0.1);
    EXPECT_EQ(GameGlobalStatic::coin, Constants::BONUS_COMPLETED_LEVEL);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 2);
    EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 2);
    EXPECT_EQ(Manager().WinCount(), 1);

    // Taken before the level changes. The reference turns false once its object is destroyed,
    // which tells the old bird from the one built for the next level.
    Ref<SceneObject> oldBird = bird->ObjectRef();
    Manager().ToNextLevel(false);
    session->RunSeconds(0.1);
    EXPECT_FALSE(oldBird);
    EXPECT_TRUE(Bird());
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
}

TEST_F(BirdFixture, AfterTheWinTheBirdFliesOutThroughItsAgentWithoutItsFrameHooks) {
    // The exit point of the win effects, just beyond the right edge of the view.
    std::string scene = Read("Scenes/Game.xml");
    const std::string env = "<object name=\"Env\"/>";
    // Fatal, because replacing at npos would throw instead of reporting a failed test.
    ASSERT_NE(scene.find(env), std::string::npos);
    scene.replace(scene.find(env), env.size(),
                  env + "<object name=\"OutsideTarget\"><transform position=\"6 3 0\"/></object>");
    // Has to be written before PlayLevel, which starts the session from these files.
    Write("Scenes/Game.xml", scene);
    PlayLevel({START_RING, FINAL_RING, BIRD, GROUND});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    ASSERT_TRUE(RunUntil(5.0, [&] { return GameGlobalStatic::gameState == GAME_STATE::END; }));
    const Vec2 exit{6.0f, 3.0f};
    // Measured at the moment of the win, so the last check demands at least one unit of progress
    // towards the exit in the 2 s after it.
    const float before = Vec2::Distance(bird->GetTransform().Position().XY(), exit);
    session->RunSeconds(2.0);
    ASSERT_TRUE(bird->currTarget);
    EXPECT_EQ(bird->currTarget->GetObject().Name(), "OutsideTarget");
    // Only the agent's search notifications bring the destination up to date now.
    ASSERT_TRUE(bird->ai->destination);
    EXPECT_EQ(bird->ai->destination->x, 6.0f);
    EXPECT_LT(Vec2::Distance(bird->GetTransform().Position().XY(), exit), before - 1.0f);
}

// The ring centres are 5 apart across and 4 apart upwards, about 6.4 in all, so loops of radius 1
// leave a wide gap and the final target stays out of reach.
TEST_F(BirdFixture, RingsApartAreNotWonAndTheBirdSettlesIdleInItsRing) {
    PlayLevel({{"Lines_InitLine_1", "Lines_Ring", {-2.5f, -2.0f}},
               {"Lines_Final_1", "Lines_FinalRing", {2.5f, 2.0f}},
               {"Birds_Player", "Birds_Player1", {-2.5f, -2.0f}},
               GROUND});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    session->RunSeconds(4.0);
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
    EXPECT_EQ(Manager().WinCount(), 0);
    // An idle bird flicks its wing at random, so either status may be showing on the frame where
    // the run ends.
    EXPECT_TRUE(bird->animStatus == Constants::PLAYER_IDLE || bird->animStatus == Constants::PLAYER_PICK_WING)
        << "status " << bird->animStatus;
    EXPECT_EQ(bird->currHostName(), "Lines_InitLine_1");
    const Vec2 at = bird->GetTransform().Position().XY();
    EXPECT_LT(Vec2::Distance(at, {-2.5f, -2.0f}), 1.0f) << "the bird left its ring: " << at.x << ", " << at.y;
    // It rests on the ring's lowest dots.
    EXPECT_LT(at.y, -2.8f);
    // Being low in the ring is not enough: a bird still bouncing or sliding on the dots would fail
    // here.
    EXPECT_LT(bird->rig2d->Velocity().Magnitude(), 0.05f);
}

// This level has no start ring, so nothing holds the bird above the bound placed 1.5 below its
// starting point.
TEST_F(BirdFixture, TouchingABirdBoundStopsTheBirdForGoodAndTheLevelIsLostAndRebuilt) {
    PlayLevel({{"Lines_Final_1", "Lines_FinalRing", {2.5f, 4.0f}},
               {"Birds_Player", "Birds_Player1", {0.0f, 0.0f}},
               {"PlayerBound_1", "Bounds_PlayerBound", {0.0f, -1.5f}, {3.0f, 0.5f}}});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    ASSERT_TRUE(RunUntil(2.0, [&] { return Manager().LoseCount() == 1; }));
    // On losing, the player lets go of its agent and its target. The agent component itself stays
    // on the object, which is why it is fetched through GetComponent below.
    EXPECT_TRUE(bird->ai.IsNull());
    EXPECT_FALSE(bird->currTarget);
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::END);
    // Its agent hears nothing from it any more and it checks nothing.
    auto agent = bird->GetComponent<platform::NavAgent>();
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(agent->HasPath());
    // Runs on with the bird still at the bound, to show that the same touch does not count a
    // second loss.
    session->RunSeconds(0.1);
    EXPECT_TRUE(bird->ai.IsNull());
    EXPECT_EQ(Manager().LoseCount(), 1);

    Ref<SceneObject> oldBird = bird->ObjectRef();
    // The rebuild falls between 0.1 s and 0.4 s after the loss, and the old bird's reference turns
    // false with it.
    session->RunSeconds(0.3);
    EXPECT_FALSE(oldBird);
    EXPECT_TRUE(Bird()) << "the same level is built again";
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
    EXPECT_EQ(GameGlobalStatic::currentLevel, 1);
}

TEST_F(BirdFixture, ABirdHeadingForTheFinalTargetPassesALineTargetAndSwitchesItOff) {
    // The extra ring stands far from the flight path; only its target is used, moved by hand
    // further down.
    PlayLevel({START_RING, FINAL_RING, BIRD, GROUND, {"Lines_Other_1", "Lines_Ring", {3.5f, 7.0f}}});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    ASSERT_TRUE(RunUntil(0.7, [&] { return IsFinal(bird->currTarget); }));
    // The path points are read below, so the agent must have finished a search first.
    ASSERT_TRUE(RunUntil(0.2, [&] { return bird->ai->HasPath(); }));

    // A drawn line's target, put on the bird's way a little ahead of it.
    Ref<SceneObject> other = Find("Lines_Other_1");
    ASSERT_TRUE(other);
    platform::Transform* lineTarget = other->GetTransform().Find("Target");
    ASSERT_NE(lineTarget, nullptr);
    const std::vector<Vec2>& path = bird->ai->Path().Points();
    const Vec2 from = bird->GetTransform().Position().XY();
    // Takes the first corner of a bent path, or a point 40% along a straight one. From (-0.6, 0)
    // to (0.9, 0.3), for example, that would be (0, 0.12).
    const Vec2 on = path.size() > 2 ? path[1] : from + (path.back() - from) * 0.4f;
    // Raised by 0.15 because the path point is compared with the bird's feet, while its collider
    // sits above them.
    lineTarget->SetPosition(on + Vec2{0.0f, 0.15f});
    bird->AddTarget(lineTarget->GetObject().RefTo(lineTarget));
    // Adding the same target again must change nothing: the start ring's, the final one and this
    // one make 3.
    bird->AddTarget(lineTarget->GetObject().RefTo(lineTarget));
    ASSERT_EQ(bird->targets.size(), 3u) << "a target is listed once";

    // Also ends when the bird changes course, so that a wrong turn fails at the checks below
    // without using up the 3 s.
    ASSERT_TRUE(RunUntil(3.0, [&] { return !lineTarget->GetObject().ActiveSelf() || !IsFinal(bird->currTarget); }));
    EXPECT_FALSE(lineTarget->GetObject().ActiveSelf());
    EXPECT_TRUE(IsFinal(bird->currTarget)) << "the bird keeps its course";
    // Passing through a line's target does not make that line the host; the bird would have to
    // settle there.
    EXPECT_EQ(bird->currHostName(), "Lines_InitLine_1");
    EXPECT_TRUE(RunUntil(4.0, [&] { return GameGlobalStatic::gameState == GAME_STATE::END; }));
}

TEST_F(BirdFixture, AStuckFlyingBirdIsPushedOncePerCheck) {
    // A pane the physics knows and the walking graph does not: the way looks open.
    Write("Prefabs/Test/Pane.xml", "<object name=\"Pane\" layer=\"Default\"><component type=\"BoxCollider\"/></object>");
    // The pane stands between the bird at x -0.6 and the final target near x 0.9. It is tall
    // enough to block the straight flight, while the path search still leads through it.
    PlayLevel({START_RING, FINAL_RING, BIRD, GROUND, {"Pane_1", "Test_Pane", {0.15f, 0.1f}, {0.2f, 3.0f}}});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    ASSERT_TRUE(RunUntil(0.7, [&] { return IsFinal(bird->currTarget); }));
    EXPECT_EQ(bird->PushCount(), 0) << "a bird that just took off is not stuck";
    // Gives the bird time to reach the pane and be held there before the pushes are counted.
    session->RunSeconds(1.5);
    ASSERT_EQ(bird->animStatus, Constants::PLAYER_FLY);
    ASSERT_LT(bird->GetTransform().Position().x, 0.15f) << "the pane should hold the bird";

    // One second: ten checks, each pushing once, never twice in one frame.
    const int before = bird->PushCount();
    int previous = before;
    for (int frame = 0; frame < 60; ++frame) {
        session->RunFrame();
        // Compares with the count of the frame before, so two pushes in one frame fail even when
        // the total over the second is right.
        EXPECT_LE(bird->PushCount() - previous, 1);
        previous = bird->PushCount();
    }
    // Checks come 0.1 s apart, and the 60 frames may start or end beside one, so the total may be
    // off by one either way.
    EXPECT_GE(bird->PushCount() - before, 9);
    EXPECT_LE(bird->PushCount() - before, 11);
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
}

// The drawn ring takes the place the final ring has in the winning level, overlapping the start
// ring, while the final ring is moved far up out of reach.
TEST_F(BirdFixture, TheBirdFliesToADrawnRingItCanReachAndSettlesThereAsItsNewHost) {
    PlayLevel({START_RING, BIRD, GROUND, {"Lines_Other_1", "Lines_Ring", {0.9f, 0.3f}},
               {"Lines_Final_1", "Lines_FinalRing", {3.0f, 6.0f}}});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    Ref<SceneObject> other = Find("Lines_Other_1");
    platform::Transform* otherTarget = other->GetTransform().Find("Target");
    // The ring comes from the level file instead of being drawn, so its target is handed to the
    // bird here.
    bird->AddTarget(other->RefTo(otherTarget));
    // One second leaves room for the first target check at 0.5 s.
    ASSERT_TRUE(RunUntil(1.0, [&] { return bird->currTarget.Get() == otherTarget; }));
    ASSERT_TRUE(RunUntil(3.0, [&] { return bird->currHostName() == "Lines_Other_1"; }));
    // Taken over once the bird is inside the new ring's loop of dots.
    const std::vector<Vec2> loop = other->GetComponent<DotLine>()->GetAllDotPosition();
    EXPECT_TRUE(Helper::IsPointInPolygon(loop, bird->GetTransform().Position().XY()));
    ASSERT_TRUE(RunUntil(4.0, [&] { return bird->animStatus == Constants::PLAYER_IDLE; }));
    // The target goes inactive, but the level goes on, since only the final target wins it.
    EXPECT_FALSE(otherTarget->GetObject().ActiveSelf()) << "the target is switched off on arrival";
    EXPECT_LT(Vec2::Distance(bird->GetTransform().Position().XY(), {0.9f, 0.3f}), 1.0f);
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
}

TEST_F(BirdFixture, ATargetHighAboveARestingLineMovesDownToItsDotsAndIsReachedThere) {
    PlayLevel({{"Lines_InitLine_1", "Lines_Ring", {-2.5f, -2.0f}}, {"Lines_Final_1", "Lines_FinalRing", {2.5f, 2.0f}},
               {"Birds_Player", "Birds_Player1", {-2.5f, -2.0f}}, GROUND});
    Ref<Player> bird = Bird();
    Ref<SceneObject> start = Find("Lines_InitLine_1");
    platform::Transform* target = start->GetTransform().Find("Target");
    // The bird starts inside the target, a whole radius above the ring's lowest dots.
    session->RunSeconds(0.1);
    // The ring's centre is at y -2 and its radius is 1, so its lowest dots lie at -3 and the
    // target comes to rest 0.2 above them, at -2.8. Only its height changes; x stays at the ring's
    // centre.
    EXPECT_NEAR(target->Position().y, -3.0f + 0.2f, 0.01f);
    EXPECT_NEAR(target->Position().x, -2.5f, 1e-4f);
    ASSERT_TRUE(RunUntil(2.0, [&] { return !target->GetObject().ActiveSelf(); }));
    // Arrival switches the target's object off without clearing the bird's reference to it.
    EXPECT_EQ(bird->currTarget.Get(), target);
}

TEST_F(BirdFixture, AFlyingBirdWithNowhereToGoReturnsToTheMiddleOfItsLine) {
    PlayLevel({{"Lines_InitLine_1", "Lines_Ring", {-2.5f, -2.0f}}, {"Lines_Final_1", "Lines_FinalRing", {2.5f, 2.0f}},
               {"Birds_Player", "Birds_Player1", {-2.5f, -2.0f}}, GROUND});
    Ref<Player> bird = Bird();
    // Long enough for the bird to settle, which leaves its host's target inactive. The call below
    // must therefore switch it on again.
    session->RunSeconds(3.0);
    platform::Transform& hostTarget = *bird->lineHoster->target;
    ASSERT_FALSE(hostTarget.GetObject().ActiveSelf()) << "arrived in its ring";
    Ref<SceneObject> finalTarget = Find("FinalTarget");
    bird->animStatus = Constants::PLAYER_FLY;
    bird->currTarget = finalTarget->RefTo(&finalTarget->GetTransform());
    // Called directly with the bird marked as flying towards a final target it cannot reach. It
    // should fall back to the host line: the line's target moves to the line's centre, becomes
    // active and is set as the current one.
    bird->CheckTargetWalkable();
    EXPECT_EQ(bird->currTarget.Get(), &hostTarget);
    EXPECT_TRUE(hostTarget.GetObject().ActiveSelf());
    const platform::Vec3 center = bird->lineHoster->LineCenter();
    EXPECT_NEAR(hostTarget.Position().x, center.x, 1e-4f);
    EXPECT_NEAR(hostTarget.Position().y, center.y, 1e-4f);
    EXPECT_FALSE(bird->ai->isStopped);
    EXPECT_EQ(bird->animStatus, Constants::PLAYER_FLY);

    // Already heading there: nothing is moved, and with nothing reachable the agent stops.
    hostTarget.GetObject().SetActive(false);
    // A spot away from the line's centre, so that an unwanted move back to the centre would show
    // in the position.
    hostTarget.SetPosition({-2.0f, -2.5f, 0.0f});
    bird->CheckTargetWalkable();
    EXPECT_EQ(bird->currTarget.Get(), &hostTarget);
    EXPECT_FALSE(hostTarget.GetObject().ActiveSelf());
    EXPECT_NEAR(hostTarget.Position().x, -2.0f, 1e-5f);
    EXPECT_TRUE(bird->ai->isStopped);
}

// One placement of the bird: the height of its feet over the top of the dots that carry it, and
// the status that should follow.
struct Settle {
    float heightAboveSupport;
    int expected;  // the status after CheckDropOrIdle, from flying (3)
};

TEST_F(BirdFixture, CheckDropOrIdleLandsDropsOrLeavesTheStatusByTheHeightAboveTheSupport) {
    PlayLevel({{"Lines_InitLine_1", "Lines_Ring", {-2.5f, -2.0f}}, {"Lines_Final_1", "Lines_FinalRing", {2.5f, 2.0f}},
               {"Birds_Player", "Birds_Player1", {-2.5f, -2.0f}}, GROUND});
    Ref<Player> bird = Bird();
    // A short run so that the bird has its host and its target while it is still near the start.
    session->RunSeconds(0.05);
    ASSERT_TRUE(bird->lineHoster);
    ASSERT_EQ(bird->currTarget, bird->lineHoster->target);
    // Hold the bird still while it is placed by hand.
    bird->rig2d->SetType(platform::BodyType::Kinematic);
    // Above the middle of the ring's lowest dots, so that the search for a support finds them
    // beneath the bird.
    bird->GetTransform().SetPosition({-2.5f, -2.5f, 0.0f});
    const auto support = bird->SupportBottom();
    ASSERT_TRUE(support);
    const float supportY = support->point.y;
    EXPECT_NEAR(supportY, -2.95f, 0.02f) << "the top of the ring's lowest dots";
    // Around the two limits, 0.05 and dropDistance 0.4 (exact limits are lost to rounding).
    const Settle cases[] = {{0.0f, Constants::PLAYER_IDLE},   {0.045f, Constants::PLAYER_IDLE},
                            {0.055f, Constants::PLAYER_DROP}, {0.39f, Constants::PLAYER_DROP},
                            {0.41f, Constants::PLAYER_FLY},   {1.5f, Constants::PLAYER_FLY}};
    for (const Settle& c : cases) {
        // Set anew for each case, as the one before may have left the bird idle or dropping.
        // Flying as the result then means that the check changed nothing: at 0.39 the bird drops,
        // at 0.41 it flies on.
        bird->animStatus = Constants::PLAYER_FLY;
        bird->GetTransform().SetPosition({-2.5f, supportY + c.heightAboveSupport, 0.0f});
        bird->CheckDropOrIdle();
        EXPECT_EQ(bird->animStatus, c.expected) << "at " << c.heightAboveSupport << " above the support";
    }
    // Only while heading for its own line's target.
    Ref<SceneObject> finalTarget = Find("FinalTarget");
    // At 0.01 above the support the bird would turn idle if it were heading for its own line. With
    // the final target set it has to keep flying.
    bird->currTarget = finalTarget->RefTo(&finalTarget->GetTransform());
    bird->animStatus = Constants::PLAYER_FLY;
    bird->GetTransform().SetPosition({-2.5f, supportY + 0.01f, 0.0f});
    bird->CheckDropOrIdle();
    EXPECT_EQ(bird->animStatus, Constants::PLAYER_FLY);
}

TEST_F(BirdFixture, EachStatusSetsTheCollidersSizeAndTheGravityAndIdleFlicksItsWingAtRandom) {
    // The box's top is level with the bird's feet at y 0, so the bird has ground under it from the
    // start, without any ring.
    PlayLevel({{"Birds_Player", "Birds_Player1", {0.0f, 0.0f}}, {"Ground_1", "Obstacles_Box", {0.0f, -0.25f}, {4.0f, 0.5f}},
               {"Lines_Final_1", "Lines_FinalRing", {2.5f, 6.0f}}});
    Ref<Player> bird = Bird();
    ASSERT_TRUE(bird);
    session->RunSeconds(0.1);
    // The full radius, kept as the measure for the changes below: half of it in flight, all of it
    // in the other statuses.
    const float radius = bird->c2dRadius;
    ASSERT_GT(radius, 0.0f);
    struct Effect {
        int status;
        float radius;
        float gravity;
    };
    for (const Effect& e : {Effect{Constants::PLAYER_FLY, radius * 0.5f, 0.1f}, Effect{Constants::PLAYER_DROP, radius, 2.0f},
                            Effect{Constants::PLAYER_PICK_WING, radius, 1.0f}}) {
        bird->animStatus = e.status;
        // The new status reaches the collider and the body during a frame, so one has to run
        // before they are read.
        session->RunFrame();
        EXPECT_FLOAT_EQ(bird->circleCollider2D->Radius(), e.radius) << "status " << e.status;
        EXPECT_FLOAT_EQ(bird->rig2d->GravityScale(), e.gravity) << "status " << e.status;
    }
    // With the offset equal to the full radius, the bottom of the circle is at the bird's feet
    // again after the smaller flying size.
    EXPECT_EQ(bird->circleCollider2D->Offset(), (Vec2{0.0f, radius}));

    // Idle: status 2 comes for single frames, after about half of the idle frames.
    bird->animStatus = Constants::PLAYER_IDLE;
    int picks = 0;
    int previous = Constants::PLAYER_IDLE;
    const int frames = 1200;
    for (int i = 0; i < frames; ++i) {
        session->RunFrame();
        // Read from the animator, since this is the value that selects the frames on screen.
        const int shown = bird->myAnimator->GetInteger("ActionID");
        ASSERT_TRUE(shown == Constants::PLAYER_IDLE || shown == Constants::PLAYER_PICK_WING);
        // A flick lasts one frame, so two in a row are an error; this is also what makes the
        // expected share a third and not a half.
        EXPECT_FALSE(shown == Constants::PLAYER_PICK_WING && previous == Constants::PLAYER_PICK_WING);
        // Here p is about 0.5005, and 0.5005 / 1.5005 is about 0.334, or some 400 flicks in 1200
        // frames. The tolerance of 0.05 accepts roughly 340 to 460.
        picks += shown == Constants::PLAYER_PICK_WING ? 1 : 0;
        previous = shown;
    }
    // With p = 500/999 after each idle frame, 2 is shown in p / (1 + p) of the frames: 1/3.
    EXPECT_NEAR(static_cast<double>(picks) / frames, 1.0 / 3.0, 0.05);
    // Idle uses the same full radius and gravity of 1 as the wing flick, so switching between the
    // two does not disturb the resting bird.
    EXPECT_FLOAT_EQ(bird->circleCollider2D->Radius(), radius);
    EXPECT_FLOAT_EQ(bird->rig2d->GravityScale(), 1.0f);
}
