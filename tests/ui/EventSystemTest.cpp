/*
 * Checks how pointer events find their way through the interface: which element is hit, which
 * button gets the click, and what cancels a press. The fixture adds buttons that log their names
 * when clicked, and feeds presses, drags and releases straight into the event system at canvas
 * points turned into screen points. A test then compares the log, or the state of buttons, panels
 * and a slider, with what the layout should give.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Slider.h"
#include "ui/UiFixture.h"

using namespace inkloop::platform;
using inkloop::platform::test::UiFixture;

namespace {

class EventRouting : public UiFixture {
protected:
    std::vector<std::string> clicks;

    // The handler keeps the name pointer, not a copy, so the name must outlive the button; the
    // string literals used here do.
    Ref<Button> MakeButton(const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        auto object = Box(name, at, size, parent);
        auto button = object->AddComponent<Button>();
        button->AddClickHandler([this, name] { clicks.push_back(name); });
        return button;
    }
    // Press and release at the same point with no frame in between, so a click must not depend on
    // time passing.
    void Tap(Vec2 canvasPoint) {
        events.PointerDown(OnScreen(canvasPoint));
        events.PointerUp(OnScreen(canvasPoint));
    }
};

}  // namespace

TEST_F(EventRouting, ThePointerIsOverTheInterfaceOnlyOverItsTargets) {
    auto panel = Box("Panel", {0, 0}, {200, 100});
    auto label = Box("Label", {0, 300}, {200, 60}, nullptr, false);
    label->AddComponent<Text>()->SetText("Level");
    auto decoration = Box("Decoration", {0, -300}, {200, 60});
    decoration->GetComponent<Image>()->raycastTarget = false;

    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({0, 0})));
    // The panel is centred on its position, so it reaches 100 sideways and 50 up and down: (99,
    // 49) is just inside, 101 is outside.
    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({99, 49})));
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({101, 0})));
    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({0, 300})));
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, -300})));
    EXPECT_EQ(events.Raycast(OnScreen({0, 0})), panel);

    // Each way of taking the panel out of hit testing is undone before the next one is tried, so
    // each check has a single cause.
    panel->GetComponent<Image>()->SetEnabled(false);
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 0})));
    panel->GetComponent<Image>()->SetEnabled(true);
    panel->SetActive(false);
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 0})));
    panel->SetActive(true);
    auto group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 0})));
    canvasObject->SetActive(false);
    // The label took the pointer earlier; with its canvas inactive it no longer does.
    EXPECT_FALSE(events.IsPointerOverUi(OnScreen({0, 300})));
}

TEST_F(EventRouting, AClickGoesToTheTopmostButtonThroughItsLabel) {
    MakeButton("Under", {0, 0}, {300, 300});
    // Spans x from 0 to 100 and overlaps the larger button, which spans -150 to 150. At x = 50
    // both are under the pointer and the one made later wins.
    auto over = MakeButton("Over", {50, 0}, {100, 100});
    // The caption has no button of its own, so a click that hits it must be passed up to its
    // parent.
    auto label = Box("Caption", {0, 0}, {60, 30}, &over->GetObject(), false);
    label->AddComponent<Text>()->SetText("OK");

    Tap({50, 0});     // on the label of the upper button
    Tap({-100, 0});   // only the lower one there
    Tap({500, 500});  // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    // A later canvas of a higher order is on top of everything in this one.
    auto popupCanvas = scene.CreateObject("Popups");
    // This point reached the lower button before; now the canvas order decides before anything
    // within a canvas does.
    popupCanvas->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("Popup", {-100, 0}, {100, 100}, popupCanvas.Get());
    Tap({-100, 0});
    EXPECT_EQ(clicks.back(), "Popup");
}

TEST_F(EventRouting, PressFeedbackAndReleaseRules) {
    auto button = MakeButton("Play", {0, 0}, {200, 200});
    events.PointerDown(OnScreen({0, 0}));
    EXPECT_TRUE(button->IsPressed());
    // The pressed scale shows in the screen rectangle at once, without running a frame.
    EXPECT_EQ(button->GetObject().GetComponent<UiRect>()->ScreenRect().width, 200.0f * button->pressedScale);
    events.PointerUp(OnScreen({0, 0}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks.size(), 1u);

    // Released elsewhere: no click.
    events.PointerDown(OnScreen({0, 0}));
    events.PointerUp(OnScreen({400, 0}));
    // Dragged farther than the threshold and back: a drag, not a click.
    events.PointerDown(OnScreen({0, 0}));
    // Still inside the button, whose half width is 100, so it is the distance dragged that ends
    // the press. Coming back before the release does not restore it.
    events.PointerDrag(OnScreen({0, 60}));
    EXPECT_FALSE(button->IsPressed());
    events.PointerUp(OnScreen({0, 0}));
    // A small wobble is still a tap.
    events.PointerDown(OnScreen({0, 0}));
    // A move of 5 in canvas units stays below the drag threshold.
    events.PointerDrag(OnScreen({4, 3}));
    events.PointerUp(OnScreen({4, 3}));
    // The first tap and this wobble count; the release elsewhere and the drag do not.
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(EventSystem::Current(), &events);
}

TEST_F(EventRouting, CanvasGroupsAndTheButtonsOwnFlagDecideInteraction) {
    auto holder = Box("Holder", {0, 0}, {600, 600}, nullptr, false);
    auto group = holder->AddComponent<CanvasGroup>();
    auto button = MakeButton("Video", {0, 0}, {200, 200}, holder.Get());
    EXPECT_EQ(CanvasGroup::Nearest(button->GetObject()), group);
    // The search finds nothing above the holder, so a button outside a group has none to obey.
    EXPECT_FALSE(CanvasGroup::Nearest(*canvasObject));

    // Disabled as the game does it: not interactable, group at 0.6.
    button->interactable = false;
    group->alpha = 0.6f;
    Tap({0, 0});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(events.IsPointerOverUi(OnScreen({0, 0})));  // still blocks the drawing below
    button->interactable = true;
    // The group's alpha is still 0.6, so fading alone does not block clicks.
    Tap({0, 0});
    EXPECT_EQ(clicks.size(), 1u);
    group->interactable = false;
    // The button's own flag is true again, but both flags must allow interaction. The direct Click
    // call below is refused for the same reason.
    EXPECT_FALSE(button->IsInteractable());
    Tap({0, 0});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(button->Click());
}

TEST_F(EventRouting, ButtonsShowAndHideElementsAfterTheirHandlers) {
    auto settings = Box("Settings", {0, 0}, {800, 800});
    auto panel = settings->AddComponent<UIElement>();
    panel->Hide(false);
    auto open = MakeButton("Open", {0, -800}, {100, 100});
    open->showOnClick.push_back(panel);
    auto close = MakeButton("Close", {300, 300}, {100, 100}, settings.Get());
    close->hideOnClick.push_back(panel);
    Tap({0, -800});
    EXPECT_TRUE(panel->IsShown());
    // The close button is a child of the panel and grows with it, so the show animation needs time
    // to bring it to its place before it is tapped.
    Run(4);
    Tap({300, 300});
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open", "Close"}));
}

TEST_F(EventRouting, ASliderFollowsThePointerAndFillsToItsValue) {
    auto bar = Box("Ink", {0, 0}, {1000, 40});
    auto fillObject = Box("Fill", {0, 0}, {0, 0}, bar.Get());
    auto fill = fillObject->GetComponent<UiRect>();
    // Anchored to both ends of the bar with no extra size, so the fill's width comes from the
    // share of the bar it spans: 1000 * 0.25 = 250.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    fill->pivot = {0, 0.5f};
    auto slider = bar->AddComponent<Slider>();
    slider->fillRect = fill;
    std::vector<float> changes;
    slider->onValueChanged = [&](float v) { changes.push_back(v); };
    slider->SetValue(0.25f);
    EXPECT_EQ(fill->ScreenRect().width, 250.0f);
    slider->SetValue(7.0f);
    EXPECT_EQ(slider->Value(), 1.0f);
    slider->SetValue(1.0f);
    // The 7.0 was clamped to 1 and reported once. Setting 1 again changed nothing, so it was not
    // reported.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));
    events.PointerDown(OnScreen({-500 + 100, 0}));
    // The bar runs from -500 to 500, so a press at -400 is 100 / 1000 = 0.1 along it. The value
    // jumps to the pointer on the press itself.
    EXPECT_FLOAT_EQ(slider->Value(), 0.1f);
    // Far outside the bar: the drag still belongs to the slider, and the value stops at its
    // maximum.
    events.PointerDrag(OnScreen({2000, 0}));
    EXPECT_EQ(slider->Value(), 1.0f);
    slider->interactable = false;
    events.PointerUp(OnScreen({0, 0}));
    events.PointerDown(OnScreen({0, 0}));
    // A press in the middle would have given 0.5 if the slider still accepted input.
    EXPECT_EQ(slider->Value(), 1.0f);
}
