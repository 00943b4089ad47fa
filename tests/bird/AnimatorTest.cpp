/*
 * Checks how an Animator turns an integer parameter into the look of a sprite: tint and size from
 * states, pictures from clips, and facing in side view. The Bird fixture builds a small object
 * tree by hand and steps it 0.02 s at a time. A test sets a parameter or turns the model, runs a
 * frame, then reads the sprite, because changes show only after a frame. The last test builds the
 * same setup from template text and tries malformed fields.
 */
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Affine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SpriteRenderer.h"

using namespace inkloop::platform;

namespace {

constexpr Color IDLE{1.0f, 0.8f, 0.2f, 1.0f};
constexpr Color FLY{1.0f, 0.6f, 0.1f, 1.0f};

// The animator sits on the root and the sprite two levels below, with the model between them.
// Tests turn the model, so the sprite inherits a rotation that side view has to correct.
struct Bird {
    Scene scene;
    FrameLoop loop{scene};
    Ref<SceneObject> root;
    Ref<SceneObject> model;
    Ref<SpriteRenderer> sprite;
    Ref<Animator> animator;
    double now = 0.0;

    Bird() {
        root = scene.CreateObject("Bird");
        model = scene.CreateObject("Model", root.Get());
        auto view = scene.CreateObject("View", model.Get());
        sprite = view->AddComponent<SpriteRenderer>();
        // This is the base size. A state's scale multiplies it.
        sprite->SetSize({0.5f, 0.4f});
        animator = root->AddComponent<Animator>();
        animator->parameter = "ActionID";
        // Each state holds the parameter value that selects it, a tint and a scale.
        animator->states = {{1, IDLE, 1.0f}, {3, FLY, 1.2f}};
    }
    void Frame() {
        now += 0.02;
        loop.RunFrame(0.02f, now);
    }
    // Includes the transforms of the parents, so it shows the model's turn and the animator's
    // correction together.
    [[nodiscard]] Affine ViewToWorld() const { return sprite->GetTransform().LocalToWorldMatrix(); }
};

}  // namespace

TEST(Animator, TheParameterPicksTheStateShownAfterTheFrame) {
    Bird bird;
    EXPECT_EQ(bird.animator->GetInteger("ActionID"), 0);
    bird.animator->SetInteger("ActionID", 3);
    bird.Frame();
    EXPECT_EQ(bird.sprite->Color(), FLY);
    // 0.5 × 1.2 = 0.6 wide and 0.4 × 1.2 = 0.48 high.
    EXPECT_FLOAT_EQ(bird.sprite->Size().x, 0.6f);
    EXPECT_FLOAT_EQ(bird.sprite->Size().y, 0.48f);
    bird.animator->SetInteger("ActionID", 1);
    bird.Frame();
    EXPECT_EQ(bird.sprite->Color(), IDLE);
    // Back to 0.5, so the scale is applied to the base size and not to the size left by the state
    // before.
    EXPECT_FLOAT_EQ(bird.sprite->Size().x, 0.5f);
    // A value with no state, or another parameter, leaves the look as it is.
    bird.animator->SetInteger("ActionID", 7);
    bird.animator->SetInteger("Other", 3);
    bird.Frame();
    EXPECT_EQ(bird.sprite->Color(), IDLE);
    // The look stays, but there is no current state, as none is listed for 7. Code that reads the
    // current state has to allow for null.
    EXPECT_EQ(bird.animator->CurrentState(), nullptr);
    EXPECT_EQ(bird.animator->GetInteger("Other"), 3);
}

TEST(Animator, AClipStepsTheSpriteThroughItsFramesAndLoops) {
    Bird bird;
    // A clip lists its parameter value, the seconds per picture, whether it plays once, its rest
    // afterwards and its pictures. With 0.095 s, a change does not fall exactly on a 0.02 s step,
    // where rounding could decide it.
    bird.animator->clips = {{1, 0.095f, false, 0.0f, {"Idle", "Blink"}}, {3, 0.03f, false, 0.0f, {"Up", "Down"}}};
    bird.animator->SetInteger("ActionID", 1);
    std::string seen;
    for (int i = 0; i < 15; ++i) {  // 0.3 s at 0.02 s a frame
        bird.Frame();
        seen += bird.sprite->Sprite().substr(0, 1);
    }
    // The first frame shows the clip at time 0. The fifth is at 0.08 s, still below 0.095; the
    // sixth, at 0.10 s, shows the second picture. At 0.20 s both pictures are over and the clip
    // begins again.
    EXPECT_EQ(seen, "IIIIIBBBBBIIIII");
    bird.animator->SetInteger("ActionID", 3);
    bird.Frame();
    EXPECT_EQ(bird.sprite->Sprite(), "Up") << "a new clip starts at its first frame";
    EXPECT_EQ(bird.sprite->Color(), FLY) << "its state still tints";
    bird.Frame();
    bird.Frame();
    // The clip's third frame is at 0.04 s, past the 0.03 s of the first picture.
    EXPECT_EQ(bird.sprite->Sprite(), "Down");
}

TEST(Animator, AOnceClipPlaysThroughThenRestsWhileThePreviousLookGoesOn) {
    // As the bird's idle: the preening value comes for single frames at random.
    Bird bird;
    bird.animator->clips = {{1, 1.0f, false, 0.0f, {"Idle"}}, {2, 0.095f, true, 0.5f, {"Preen1", "Preen2"}}};
    bird.animator->SetInteger("ActionID", 1);
    bird.Frame();
    // The value 2 is set for a single frame. That is enough to start the clip, which then runs to
    // its end by itself.
    bird.animator->SetInteger("ActionID", 2);
    bird.Frame();
    bird.animator->SetInteger("ActionID", 1);
    std::string seen;
    for (int i = 0; i < 9; ++i) {
        // The last letter tells the two pictures apart. It is read before the frame is run, so the
        // first entry comes from the frame that started the clip.
        seen += bird.sprite->Sprite().back();
        bird.Frame();
    }
    EXPECT_EQ(seen, "111112222") << "both frames of the preen, though the value went back at once";
    // Now 0.20 s into the clip, past its 2 × 0.095 = 0.19 s, so the look goes back to value 1.
    bird.Frame();
    EXPECT_EQ(bird.sprite->Sprite(), "Idle");
    EXPECT_EQ(bird.animator->ShownValue(), 1);
    // Asked again during its rest, the preen waits; after the rest it plays.
    bird.animator->SetInteger("ActionID", 2);
    // 20 frames are 0.4 s, inside the rest of 0.5 s. The six that follow bring it to 0.52 s, and
    // the waiting value gets its turn.
    for (int i = 0; i < 20; ++i) {
        bird.Frame();
        ASSERT_EQ(bird.sprite->Sprite(), "Idle") << "frame " << i;
    }
    for (int i = 0; i < 6; ++i) {
        bird.Frame();
    }
    EXPECT_EQ(bird.animator->ShownValue(), 2);
}

// One case: the flight direction, whether the sprite must be mirrored, and its expected tilt.
struct Heading {
    Vec3 direction;
    bool left;
    float climbDegrees;  // of the sprite's nose above the horizon
};

class AnimatorSideView : public testing::TestWithParam<Heading> {};

TEST_P(AnimatorSideView, KeepsTheSpriteInThePlaneMirroredWhenFacingLeftAndTilted) {
    Bird bird;
    bird.animator->sideView = true;
    bird.model->GetTransform().SetLocalEulerAngles(NavAgent::LookRotation(GetParam().direction));
    bird.Frame();
    const Affine m = bird.ViewToWorld();
    // The sprite's own axes as seen in the world. Their lengths show stretching, and their z parts
    // show any turn out of the plane.
    const Vec3 x = m.ApplyVector({1, 0, 0});
    const Vec3 y = m.ApplyVector({0, 1, 0});
    // Flat in the drawing plane, neither stretched nor squeezed.
    EXPECT_NEAR(x.z, 0.0f, 1e-5f);
    EXPECT_NEAR(y.z, 0.0f, 1e-5f);
    EXPECT_NEAR(x.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(y.Magnitude(), 1.0f, 1e-5f);
    // The sprite's nose (its local +x) points where the bird flies.
    const float rad = GetParam().climbDegrees * DEG_TO_RAD;
    // Facing left flips only the horizontal part. For the direction (-1, -0.5) the climb is
    // -26.565 degrees, which gives about (-0.894, -0.447), the same direction at length 1.
    const Vec2 nose{(GetParam().left ? -1.0f : 1.0f) * std::cos(rad), std::sin(rad)};
    EXPECT_NEAR(x.x, nose.x, 1e-4f);
    EXPECT_NEAR(x.y, nose.y, 1e-4f);
    // Its top stays up.
    EXPECT_GT(y.y, 0.0f);
}

// The last heading points straight along the depth axis and has no left or right, so the sprite
// stays level and unmirrored.
INSTANTIATE_TEST_SUITE_P(Headings, AnimatorSideView,
                         testing::Values(Heading{{1, 0, 0}, false, 0.0f}, Heading{{-1, 0, 0}, true, 0.0f},
                                         Heading{{1, 1, 0}, false, 45.0f}, Heading{{-1, 1, 0}, true, 45.0f},
                                         Heading{{-1, -0.5f, 0}, true, -26.565f},
                                         Heading{{0, 0, 1}, false, 0.0f}));

// Straight up has no horizontal part to choose a side from, so the side of the previous frame is
// kept. Without the first frame to the left there would be nothing to remember.
TEST(Animator, SideViewKeepsTheLastFacingWhenFlyingStraightUp) {
    Bird bird;
    bird.animator->sideView = true;
    bird.model->GetTransform().SetLocalEulerAngles(NavAgent::LookRotation({-1, 0, 0}));
    bird.Frame();
    bird.model->GetTransform().SetLocalEulerAngles(NavAgent::LookRotation({0, 1, 0}));
    bird.Frame();
    const Vec3 x = bird.ViewToWorld().ApplyVector({1, 0, 0});
    EXPECT_NEAR(x.x, 0.0f, 1e-4f);
    EXPECT_NEAR(x.y, 1.0f, 1e-4f);
    EXPECT_LT(bird.sprite->GetTransform().LocalScale().x, 0.0f);  // still mirrored: it faced left
}

TEST(Animator, TemplateFieldsReadStatesAndTheView) {
    // Component types are found by name, so they must be registered before a template that uses
    // them is instantiated.
    RegisterRenderComponents();
    ComponentRegistry::Register<Animator>("Animator");
    Scene scene;
    std::string error;
    // A state's colour is either a hex code or four numbers, followed by an optional scale. A
    // clip's words "once" and "rest=" come before its picture names.
    auto tmpl = Template::Parse(R"(<object name="Bird">
      <component type="Animator" parameter="ActionID" view="Model/View" sideView="true"
                 states="1 #FFCC33; 3 1 0.5 0 1 1.15;" clips="1 0.15 Idle Idle Blink; 2 0.12 once rest=2.5 Preen;"/>
      <object name="Model"><object name="View"><component type="SpriteRenderer"/></object></object>
    </object>)", "bird", error);
    ASSERT_TRUE(tmpl) << error;
    auto bird = tmpl->Instantiate(scene, nullptr, {}, {}, error);
    ASSERT_TRUE(bird) << error;
    auto animator = bird->GetComponent<Animator>();
    ASSERT_EQ(animator->states.size(), 2u);
    EXPECT_EQ(animator->states[0].value, 1);
    // Hex CC is 204, and 204 / 255 = 0.8.
    EXPECT_NEAR(animator->states[0].color.g, 0.8f, 1e-6f);
    // No scale was written for this state, so it is 1.
    EXPECT_EQ(animator->states[0].scale, 1.0f);
    EXPECT_EQ(animator->states[1].value, 3);
    EXPECT_EQ(animator->states[1].color, (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(animator->states[1].scale, 1.15f);
    ASSERT_EQ(animator->clips.size(), 2u);
    EXPECT_EQ(animator->clips[0].frames, (std::vector<std::string>{"Idle", "Idle", "Blink"}));
    EXPECT_FLOAT_EQ(animator->clips[0].frameSeconds, 0.15f);
    EXPECT_FALSE(animator->clips[0].once);
    EXPECT_EQ(animator->clips[1].value, 2);
    EXPECT_TRUE(animator->clips[1].once);
    EXPECT_FLOAT_EQ(animator->clips[1].rest, 2.5f);
    EXPECT_TRUE(animator->sideView);
    // The view path is followed from the object that holds the animator, down through its
    // children.
    EXPECT_EQ(animator->view.Get(), bird->Child("Model")->Child("View")->GetComponent<SpriteRenderer>().Get());

    // In turn: no pictures, a zero and a negative time, a value that is not a number, "once" with
    // no pictures, a negative rest and an unreadable rest.
    for (const char* clips : {"1 0.1", "1 0 Idle", "1 -1 Idle", "x 0.1 Idle", "1 0.1 once", "2 0.1 rest=-1 A",
                              "2 0.1 rest=x A"}) {
        auto bad = Template::Parse(std::string(R"(<object name="B"><component type="Animator" clips=")") + clips +
                                       R"("/></object>)",
                                   "bad", error);
        // Parsing succeeds because the template text is well formed. The field is read only when
        // the object is made, and that is where the error appears.
        ASSERT_TRUE(bad) << error;
        EXPECT_FALSE(bad->Instantiate(scene, nullptr, {}, {}, error)) << clips;
    }
    // In turn: no colour, a value that is not a number, an extra number after the scale, a colour
    // with three parts instead of four, and a value that is not whole.
    for (const char* states : {"1", "x #FFCC33", "1 #FFCC33 1 2", "2 1 0.5 0", "1.5 #FFCC33"}) {
        auto bad = Template::Parse(std::string(R"(<object name="B"><component type="Animator" states=")") + states +
                                       R"("/></object>)",
                                   "bad", error);
        ASSERT_TRUE(bad) << error;
        EXPECT_FALSE(bad->Instantiate(scene, nullptr, {}, {}, error)) << states;
    }
    scene.Clear();
}
