/*
 * Checks the tween system end to end: a tween is started on a scene object, the frame loop
 * advances it, and the test reads the object's transform or counts callbacks. The fixture owns the
 * scene, the tween system and the loop, and moves time by hand, so each expected value can be
 * worked out from a frame count. Besides plain interpolation, the tests cover looping, delays,
 * pausing, stopping, destroyed objects and tweens started or stopped from inside callbacks.
 */
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {

// Frames of 1/8 s: exact in binary, so pass ends land on frame ends.
constexpr float FRAME = 0.125f;

// Member order matters: the tween system and the loop are both built from the scene, so it must be
// constructed before them and destroyed after them.
struct TweensFixture : ::testing::Test {
    Scene scene;
    Tweens tweens{scene};
    FrameLoop loop{scene};
    double now = 0.0;

    // The loop advances the tweens only as a system of the scene; without this they would be
    // started but not move.
    void SetUp() override { scene.AddSystem(tweens); }
    void Run(int frames, float dt = FRAME) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            loop.RunFrame(dt, now);
        }
    }
    Ref<SceneObject> Make(const char* name = "Thing") { return scene.CreateObject(name); }
};

void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Starts a tween from inside the frame, as game code does.
class StartsInFrame final : public Behaviour {
public:
    // Must be set before the first frame, because OnStart uses it without a check.
    Tweens* tweens = nullptr;
    void OnStart() override {
        tweens->MoveLocal(ObjectRef(), {1, 0, 0}, 4 * FRAME);
    }
};

}  // namespace

TEST_F(TweensFixture, ScaleReachesItsTargetOnTimeAndCompletesOnce) {
    auto object = Make();
    int completed = 0;
    TweenOptions options;
    options.onComplete = [&] { ++completed; };
    tweens.Scale(object, {3, 3, 3}, 1.0f, options);
    // Four frames are 0.5 s of 1 s, so the scale is 1 + (3 - 1) * 0.5 = 2, which also shows that
    // the default ease is linear.
    Run(4);
    ExpectVec(object->GetTransform().LocalScale(), {2, 2, 2});
    // Seven frames, 0.875 s: one frame short of the end, so completion must not be reported yet.
    Run(3);
    EXPECT_EQ(completed, 0);
    Run(1);
    EXPECT_EQ(completed, 1);
    // Exact equality: the last step must land on the target itself and not on a nearly equal
    // interpolated value.
    EXPECT_EQ(object->GetTransform().LocalScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(tweens.Count(), 0);
    Run(4);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensFixture, TimeCountsFromTheStartEvenWhenStartedInsideAFrame) {
    auto object = Make();
    object->AddComponent<StartsInFrame>()->tweens = &tweens;
    Run(1);  // started in this frame's start hook: not moved yet
    EXPECT_EQ(object->GetTransform().LocalPosition().x, 0.0f);
    // Two of the tween's four frames have now passed, so x is 0.5. Had the starting frame been
    // counted as well, it would be 0.75.
    Run(2);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, 0.5f);
    Run(2);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, 1.0f);
}

TEST_F(TweensFixture, PingPongCallsBackEachPassAndStopsAtRestAfterEightPasses) {
    // The tip pulse: to 1.2 and back, 0.5 s a pass, stopped at the eighth pass.
    auto tip = Make("Tip");
    std::vector<int> passes;
    TweenOptions options;
    options.loop = LoopType::PingPong;
    // Stops the tween from within its own callback, so the system must cope with its tweens being
    // removed while it is advancing them. Pass 8 is a return pass, so the object is left at its
    // starting scale.
    options.onPass = [&](int pass) {
        passes.push_back(pass);
        if (pass == 8) {
            tweens.StopAll(*tip);
        }
    };
    tweens.Scale(tip, {1.2f, 1.2f, 1.2f}, 0.5f, options);
    Run(4);
    EXPECT_EQ(passes, (std::vector<int>{1}));
    EXPECT_EQ(tip->GetTransform().LocalScale(), (Vec3{1.2f, 1.2f, 1.2f}));
    Run(2);
    ExpectVec(tip->GetTransform().LocalScale(), {1.1f, 1.1f, 1.1f});
    Run(2);
    EXPECT_EQ(passes, (std::vector<int>{1, 2}));
    EXPECT_EQ(tip->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    // Eight frames have run, and 40 more make 48, enough for 12 passes of four frames. The list
    // ending at 8 proves that the stop held.
    Run(40);
    EXPECT_EQ(passes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(tip->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(tweens.CountOn(*tip), 0);
}

TEST_F(TweensFixture, LoopJumpsBackToTheStartAndNeverCompletes) {
    auto key = Make();
    key->GetTransform().SetLocalPosition({0, 0, 5});
    int completed = 0;
    int passes = 0;
    TweenOptions options;
    options.loop = LoopType::Loop;
    options.onComplete = [&] { ++completed; };
    options.onPass = [&](int) { ++passes; };
    tweens.MoveLocal(key, {3.09f, -3.13f, 5}, 1.5f, options);
    Run(6);  // 0.75 s: half way
    ExpectVec(key->GetTransform().LocalPosition(), {1.545f, -1.565f, 5});
    // Twenty frames are 2.5 s. Less one pass of 1.5 s that leaves 1 s, or 2/3 of the way from the
    // start; a ping-pong would stand at 1/3 here.
    Run(14);  // 2.5 s: 1 s into the second pass
    ExpectVec(key->GetTransform().LocalPosition(), {3.09f * 2 / 3, -3.13f * 2 / 3, 5});
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweensFixture, StopsSilentlyWhenItsObjectIsDestroyed) {
    auto object = Make();
    int completed = 0;
    int updates = 0;
    TweenOptions options;
    options.onComplete = [&] { ++completed; };
    // A value tween has no transform to write, but the object passed in still bounds its life,
    // just as for the scale tween below.
    tweens.Value(object, 0.0f, 1.0f, 1.0f, [&](float) { ++updates; }, options);
    tweens.Scale(object, {2, 2, 2}, 1.0f);
    Run(2);
    EXPECT_EQ(updates, 2);
    scene.Destroy(*object);  // takes effect at the end of the next frame, after its advance
    Run(10);
    // Two updates before the destroy and one in the frame that carries it out. The remaining nine
    // frames add nothing, and the unfinished tween does not report completion.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweensFixture, PausesWhileInactiveAndFollowsTheTimeScaleUnlessUnscaled) {
    auto paused = Make("Paused");
    auto scaled = Make("Scaled");
    auto unscaled = Make("Unscaled");
    tweens.MoveLocal(paused, {1, 0, 0}, 1.0f);
    tweens.MoveLocal(scaled, {1, 0, 0}, 1.0f);
    TweenOptions ui;
    ui.unscaledTime = true;
    tweens.MoveLocal(unscaled, {1, 0, 0}, 1.0f, ui);
    paused->SetActive(false);
    scene.GetTime().SetTimeScale(0.5f);
    // Half a second of real time: at scale 0.5 the scaled tween gets 0.25 s, while the unscaled
    // one gets the full 0.5 s.
    Run(4);
    EXPECT_EQ(paused->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scaled->GetTransform().LocalPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(unscaled->GetTransform().LocalPosition().x, 0.5f);
    paused->SetActive(true);
    scene.GetTime().SetTimeScale(1.0f);
    Run(2);
    // Counts only the two frames since reactivation, 0.25 s of 1 s. If time had gone on while
    // inactive, x would be larger.
    EXPECT_FLOAT_EQ(paused->GetTransform().LocalPosition().x, 0.25f);
}

TEST_F(TweensFixture, DelayReadsTheStartValuesWhenItEnds) {
    auto object = Make();
    TweenOptions options;
    options.delay = 0.5f;
    // Four frames of delay, then four of movement.
    tweens.Move(object, {10, 0, 0}, 0.5f, options);
    Run(2);
    object->GetTransform().SetPosition({6, 0, 0});  // moved by someone else during the delay
    Run(2);
    EXPECT_EQ(object->GetTransform().Position().x, 6.0f);
    Run(2);
    // Half way from 6 to 10 is 8. Had the start been read when the tween was created, this would
    // be 5.
    EXPECT_FLOAT_EQ(object->GetTransform().Position().x, 8.0f);
}

TEST_F(TweensFixture, PunchThenShrinkLikeAPoppingTarget) {
    // Punch (2.3, 2.3, 0) around a scale of 2 for 1 s, then shrink to 0 in 0.2 s.
    auto target = Make("Target");
    target->GetTransform().SetLocalScale({2, 2, 2});
    float largest = 0.0f;
    bool shrunk = false;
    TweenOptions punch;
    punch.ease = Ease::Spring;
    // Runs inside the tween system's own advance. The scale must already be back at rest here,
    // because the shrink started below takes its start value from it.
    punch.onComplete = [&] {
        EXPECT_EQ(target->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
        TweenOptions shrink;
        shrink.onComplete = [&] { shrunk = true; };
        tweens.Scale(target, {0, 0, 0}, 0.25f, shrink);
    };
    tweens.PunchScale(target, {2.3f, 2.3f, 0}, 1.0f, punch);
    // Forty steps of 0.025 s cover the 1 s punch. They are finer than the usual frame so that the
    // samples catch its short, early peak.
    for (int i = 0; i < 40; ++i) {
        Run(1, 0.025f);
        largest = std::max(largest, target->GetTransform().LocalScale().x);
        // The punch has no z part, so z must stay exactly at 2 while x and y swing.
        EXPECT_EQ(target->GetTransform().LocalScale().z, 2.0f);
    }
    // Rest scale plus at least 80% of the amplitude: 2 + 2.3 * 0.8 = 3.84.
    EXPECT_GT(largest, 2.0f + 2.3f * 0.8f);
    EXPECT_FALSE(shrunk);
    Run(2);
    EXPECT_FALSE(shrunk);
    Run(8, 0.025f);
    EXPECT_TRUE(shrunk);
    EXPECT_EQ(target->GetTransform().LocalScale(), (Vec3{0, 0, 0}));
}

TEST_F(TweensFixture, PathPassesThroughEveryPoint) {
    auto coin = Make("Coin");
    const std::vector<Vec3> path{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
    coin->GetTransform().SetPosition({-9, -9, 0});  // jumps onto the path's first point
    // Three segments share 0.75 s equally, 0.25 s or two frames each, although their lengths
    // differ. That is why each pair of frames ends on a path point.
    tweens.MovePath(coin, path, 0.75f);
    for (int i = 1; i <= 3; ++i) {
        Run(2);
        ExpectVec(coin->GetTransform().Position(), path[static_cast<std::size_t>(i)], 1e-4f);
    }
    // One frame past the end: the coin stays on the last point.
    Run(1);
    ExpectVec(coin->GetTransform().Position(), path.back());
}

TEST_F(TweensFixture, ValuesInterpolateVectorsAndColoursWithinRange) {
    auto owner = Make();
    Vec2 knob;
    Color track;
    tweens.Value(owner, Vec2{-40, 5}, Vec2{40, 5}, 0.5f, [&](Vec2 v) { knob = v; });
    TweenOptions overshoot;
    overshoot.ease = Ease::EaseOutBack;
    tweens.Value(owner, Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, 0.5f, [&](Color c) { track = c; }, overshoot);
    Run(2);
    // Half way from -40 to 40.
    EXPECT_FLOAT_EQ(knob.x, 0.0f);
    EXPECT_EQ(track.r, 1.0f);  // back ease past the end, kept within 0..1
    Run(2);
    EXPECT_EQ(knob, (Vec2{40, 5}));
    EXPECT_EQ(track, (Color{1, 1, 1, 1}));
}

TEST_F(TweensFixture, StopAllTouchesOnlyThatObjectAndStopLeavesValuesWhereTheyStand) {
    auto a = Make("A");
    auto b = Make("B");
    // Two tweens on each object, so that stopping everything on one can be told apart from
    // stopping a single tween on the other.
    tweens.RotateBy(a, {0, 180, 0}, 1.0f);
    tweens.Scale(a, {2, 2, 2}, 1.0f);
    const TweenId bMove = tweens.MoveLocal(b, {8, 0, 0}, 1.0f);
    tweens.Rotate(b, {0, 0, 90}, 1.0f);
    Run(2);
    tweens.StopAll(*a);
    tweens.Stop(bMove);
    EXPECT_FALSE(tweens.IsRunning(bMove));
    EXPECT_EQ(tweens.CountOn(*a), 0);
    EXPECT_EQ(tweens.CountOn(*b), 1);
    Run(2);
    // Frozen after two of eight frames: 180 * 0.25 = 45 degrees. The object b was likewise stopped
    // at 8 * 0.25 = 2, but its rotation ran for all four frames: 90 * 0.5 = 45.
    ExpectVec(a->GetTransform().LocalEulerAngles(), {0, 45, 0});
    ExpectVec(b->GetTransform().LocalPosition(), {2, 0, 0});
    ExpectVec(b->GetTransform().LocalEulerAngles(), {0, 0, 45});
}
