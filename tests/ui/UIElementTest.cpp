/*
 * Checks showing and hiding of a UIElement: its scale or fade animation, when it takes the
 * pointer, and the options to hide by itself, to deactivate its object and to start hidden. A
 * panel in the middle of the canvas is shown or hidden, frames are run, and the state is read at
 * chosen moments. Two states must be kept apart: IsShown changes as soon as a show or hide is
 * asked for, while IsVisible stays true until the hide animation has ended.
 */
#include <gtest/gtest.h>

#include "ui/UiFixture.h"

using namespace inkloop::platform;
using inkloop::platform::test::UiFixture;

namespace {

class UIElementFixture : public UiFixture {
protected:
    Ref<SceneObject> panelObject;
    Ref<UIElement> panel;

    void SetUp() override {
        UiFixture::SetUp();
        panelObject = Box("Panel", {0, 0}, {400, 400});
        panel = panelObject->AddComponent<UIElement>();
        // Frames here last 0.125 s, so a show takes four of them and a hide two. The frame counts
        // in the tests rest on these two values.
        panel->showSeconds = 0.5f;
        panel->hideSeconds = 0.25f;
    }
    Rect PanelOnScreen() { return panelObject->GetComponent<UiRect>()->ScreenRect(); }
};

}  // namespace

TEST_F(UIElementFixture, AnimatedScaleShowGrowsFromNothingAndHideShrinksAway) {
    // False skips the animation, which puts the panel in its hidden state without running a frame.
    panel->Hide(false);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 0})));

    panel->Show();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->VisualScale(), 0.0f);
    Run(2);  // half way, past the middle of an out-back ease
    EXPECT_GT(panel->VisualScale(), 0.7f);
    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({0, 0})));  // takes the pointer while showing
    float largest = 0.0f;
    for (int i = 0; i < 2; ++i) {
        Run(1);
        largest = std::max(largest, panel->VisualScale());
    }
    EXPECT_EQ(panel->VisualScale(), 1.0f);
    EXPECT_FALSE(panel->IsAnimating());
    // The full 400 by 400 size around the screen point (540, 960), with no scale left over from
    // the animation.
    EXPECT_EQ(PanelOnScreen(), (Rect{340, 760, 400, 400}));

    // Longer than the fixture's value, so that frames fall within the hide and its course can be
    // sampled.
    panel->hideSeconds = 0.5f;
    panel->Hide();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(panel->IsVisible());  // still shrinking
    // A panel on its way out gives up the pointer at once, although it can still be seen.
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 0})));
    Run(2);
    EXPECT_GT(panel->VisualScale(), 1.0f);  // an in-back ease gathers itself first
    Run(1);
    EXPECT_GT(panel->VisualScale(), 0.0f);
    EXPECT_LT(panel->VisualScale(), 1.0f);
    Run(1);
    EXPECT_EQ(panel->VisualScale(), 0.0f);
    EXPECT_FALSE(panel->IsVisible());
    // Hiding does not deactivate the object unless disableWhenHidden is set.
    EXPECT_TRUE(panelObject->ActiveSelf());
}

TEST_F(UIElementFixture, FadeChangesOnlyTheOpacityAndAtOnceSkipsTheAnimation) {
    panel->animation = UiAnimation::Fade;
    panel->showEase = Ease::Linear;
    panel->Hide(false);
    panel->Show(true);
    Run(2);
    // 0.25 s of a 0.5 s linear fade. The ease was set to linear so that the halfway value is
    // exactly 0.5.
    EXPECT_FLOAT_EQ(panel->VisualAlpha(), 0.5f);
    EXPECT_EQ(panel->VisualScale(), 1.0f);
    EXPECT_EQ(PanelOnScreen(), (Rect{340, 760, 400, 400}));
    panel->Hide(false);
    EXPECT_EQ(panel->VisualAlpha(), 0.0f);
    EXPECT_FALSE(panel->IsVisible());
    // The show was only half done. Its tween must be gone, or the next frame would raise the
    // opacity again.
    EXPECT_EQ(tweens.CountOn(*panelObject), 0);
    panel->Show(false);
    EXPECT_EQ(panel->VisualAlpha(), 1.0f);
    EXPECT_TRUE(panel->IsShown());
}

TEST_F(UIElementFixture, DisableWhenHiddenDeactivatesAfterTheHideAndShowBringsItBack) {
    panel->disableWhenHidden = true;
    panel->Hide();
    Run(1);
    // One of the hide's two frames has run; deactivating now would cut the animation short.
    EXPECT_TRUE(panelObject->ActiveSelf());
    Run(1);
    EXPECT_FALSE(panelObject->ActiveSelf());
    EXPECT_FALSE(panel->IsShown());
    // Called on an inactive object, so showing must activate it itself before the animation can
    // run.
    panel->Show();
    EXPECT_TRUE(panelObject->ActiveSelf());
    EXPECT_EQ(panel->VisualScale(), 0.0f);  // comes in from nothing
    Run(4);
    EXPECT_EQ(panel->VisualScale(), 1.0f);
    panel->Hide(false);
    EXPECT_FALSE(panelObject->ActiveSelf());
}

TEST_F(UIElementFixture, AutoHideHidesAfterItsTimeOnceFullyShown) {
    panel->autoHideSeconds = 1.0f;
    panel->Hide(false);
    panel->Show();
    Run(4);  // shown at 0.5 s
    EXPECT_TRUE(panel->IsShown());
    // Eleven frames are 1.375 s. The auto-hide time counts from the end of the show at 0.5 s, so
    // one more frame completes the 1 s.
    Run(7);  // 1.375 s: 0.875 s of showing
    EXPECT_TRUE(panel->IsShown());
    Run(1);
    EXPECT_FALSE(panel->IsShown());
    Run(2);
    EXPECT_FALSE(panel->IsVisible());
    // Showing again starts the clock again.
    panel->Show(false);
    Run(7);
    EXPECT_TRUE(panel->IsShown());
    // Shown again after 0.875 s. Without a restart the next seven frames would reach 1.75 s and
    // hide the panel; with it they reach 0.875 s again.
    panel->Show(false);
    Run(7);
    EXPECT_TRUE(panel->IsShown());
    Run(2);
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(UIElementFixture, StoppingEveryTweenOnTheObjectLeavesItWhereItWasGoing) {
    // The game stops all tweens of a button object (its pulse) at any time.
    panel->Hide(false);
    panel->Show();
    Run(1);
    // Takes away the element's own animation half way. The element must notice on the next frame
    // and settle at the end state, not stay at the scale where the tween stopped.
    tweens.StopAll(*panelObject);
    Run(1);
    EXPECT_EQ(panel->VisualScale(), 1.0f);
    EXPECT_FALSE(panel->IsAnimating());
    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({0, 0})));
}

TEST_F(UIElementFixture, AnElementThatStartsHiddenTakesNoPointerUntilShown) {
    auto popup = Box("Popup", {0, 0}, {100, 100});
    // Inactive while it is set up, so that startHidden is already in place when the object is
    // activated.
    popup->SetActive(false);
    auto element = popup->AddComponent<UIElement>();
    element->startHidden = true;
    element->animation = UiAnimation::None;
    popup->SetActive(true);
    EXPECT_FALSE(element->IsShown());
    // The fixture's panel covers the same point and would take the pointer, hiding what the popup
    // does.
    panel->Hide(false);
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 0})));
    element->Show();  // no animation: at once even when asked to animate
    EXPECT_TRUE(element->IsShown());
    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({0, 0})));
}
