/*
 * Puts mouse, pen and touch input, as plain samples or as SDL events, into a PointerSource and
 * checks what its listeners hear. Input waits until OnInput, called directly or by the frame loop,
 * and is then delivered in order as press, drag and release. The input that presses first owns the
 * pointer until its release, and other inputs are ignored meanwhile. Journal turns each
 * notification into a line of text, so a whole sequence can be compared at once.
 */
#include "platform/input/PointerSource.h"

#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {

// Writes "press 1 10,20" for each notification: kind, input id, position.
class Journal final : public PointerListener {
public:
    void OnPointerPress(const PointerSample& s) override { Note("press", s); }
    void OnPointerDrag(const PointerSample& s) override { Note("drag", s); }
    void OnPointerRelease(const PointerSample& s) override { Note("release", s); }
    std::vector<std::string> lines;

private:
    void Note(const char* what, const PointerSample& s) {
        // Positions are cut to whole numbers to keep the expected text short, so 39.9 would print
        // as 39 and an error of less than a pixel goes unseen here.
        lines.push_back(std::string(what) + " " + std::to_string(s.inputId) + " " +
                        std::to_string(static_cast<int>(s.position.x)) + "," +
                        std::to_string(static_cast<int>(s.position.y)));
    }
};

// The id counts only for touch: for mouse and pen the source puts in its own, so a mouse sample
// made with id 0 is heard as -1. The time keeps its default.
PointerSample Sample(bool contact, int id, float x, float y) {
    PointerSample s;
    s.contact = contact;
    s.inputId = id;
    s.position = {x, y};
    return s;
}

struct FeedCase {
    const char* name;
    std::vector<std::pair<PointerKind, PointerSample>> feed;
    std::vector<std::string> expected;
};

class PointerSourceClassify : public testing::TestWithParam<FeedCase> {};

// The whole feed goes in before a single OnInput, so changes that fall in one frame must each be
// delivered, not merged into the last state.
TEST_P(PointerSourceClassify, MergesDevicesIntoOnePointer) {
    PointerSource source;
    Journal journal;
    source.AddListener(&journal);
    for (const auto& [kind, sample] : GetParam().feed) {
        source.Feed(kind, sample);
    }
    source.OnInput();
    EXPECT_EQ(journal.lines, GetParam().expected);
}

constexpr auto M = PointerKind::Mouse;
constexpr auto P = PointerKind::Pen;
constexpr auto T = PointerKind::Touch;

// In SecondFingerIgnoredWhileFirstDown finger 7 touches and lifts while finger 3 holds the
// pointer, so neither change is heard and finger 3's stroke goes on unbroken. In
// MouseIgnoredDuringTouch both devices are fed id 0, so the source has to tell them apart by kind.
// The lambda at the end names each case, and GoogleTest needs those names to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerSourceClassify,
    testing::Values(
        FeedCase{"MousePressDragRelease",
                 {{M, Sample(true, 0, 1, 2)}, {M, Sample(true, 0, 3, 4)}, {M, Sample(false, 0, 5, 6)}},
                 {"press -1 1,2", "drag -1 3,4", "release -1 5,6"}},
        FeedCase{"HoverIsSilent", {{M, Sample(false, 0, 1, 1)}, {M, Sample(false, 0, 2, 2)}}, {}},
        FeedCase{"PenGetsItsId", {{P, Sample(true, 0, 1, 1)}, {P, Sample(false, 0, 1, 1)}},
                 {"press -2147483648 1,1", "release -2147483648 1,1"}},
        FeedCase{"SecondFingerIgnoredWhileFirstDown",
                 {{T, Sample(true, 3, 1, 1)},
                  {T, Sample(true, 7, 9, 9)},
                  {T, Sample(true, 3, 2, 2)},
                  {T, Sample(false, 7, 9, 9)},
                  {T, Sample(false, 3, 4, 4)}},
                 {"press 3 1,1", "drag 3 2,2", "release 3 4,4"}},
        FeedCase{"NextFingerPressesAfterRelease",
                 {{T, Sample(true, 3, 1, 1)}, {T, Sample(false, 3, 1, 1)}, {T, Sample(true, 7, 5, 5)}},
                 {"press 3 1,1", "release 3 1,1", "press 7 5,5"}},
        FeedCase{"MouseIgnoredDuringTouch",
                 {{T, Sample(true, 0, 1, 1)},
                  {M, Sample(true, 0, 8, 8)},
                  {M, Sample(false, 0, 8, 8)},
                  {T, Sample(false, 0, 2, 2)}},
                 {"press 0 1,1", "release 0 2,2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointerSource, DeliversOnlyInOnInputAndTracksState) {
    PointerSource source;
    Journal journal;
    source.AddListener(&journal);
    source.Feed(PointerKind::Mouse, Sample(false, 0, 10, 20));
    source.Feed(PointerKind::Mouse, Sample(true, 0, 30, 40));
    EXPECT_TRUE(journal.lines.empty());
    // The pressed state follows delivery, not feeding, so it still reads false although a press is
    // waiting.
    EXPECT_FALSE(source.IsPressed());

    source.OnInput();
    EXPECT_EQ(journal.lines, std::vector<std::string>{"press -1 30,40"});
    EXPECT_TRUE(source.IsPressed());
    EXPECT_EQ(source.Position(), Vec2(30, 40));
    EXPECT_EQ(source.ActiveInputId(), PointerSample::MOUSE_ID);

    source.OnInput();  // nothing new: nothing heard again
    EXPECT_EQ(journal.lines.size(), 1u);
}

TEST(PointerSource, ListenerRemovedDuringNotificationHearsNoMore) {
    PointerSource source;
    Journal second;
    struct Remover final : PointerListener {
        PointerSource* source = nullptr;
        PointerListener* victim = nullptr;
        void OnPointerPress(const PointerSample&) override { source->RemoveListener(victim); }
    } remover;
    remover.source = &source;
    remover.victim = &second;
    // The order of adding matters: the remover has to be notified before its victim, or the victim
    // would already have heard the press when it is removed.
    source.AddListener(&remover);
    source.AddListener(&second);
    source.Feed(PointerKind::Mouse, Sample(true, 0, 1, 1));
    // The release makes sure that the removal also holds for later notifications of the same
    // OnInput call.
    source.Feed(PointerKind::Mouse, Sample(false, 0, 1, 1));
    source.OnInput();
    EXPECT_TRUE(second.lines.empty());
}

// Coordinates are in window units, as SDL reports them, not in pixels. The empty braces zero the
// fields that are not set here.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state is a mask of the buttons held during the move, and 0 makes the motion a hover.
SDL_Event MouseMotion(int x, int y, Uint32 state, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    e.motion.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1. The default device stands
// for a real touch screen; SDL_MOUSE_TOUCHID marks touches that SDL makes from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(PointerSource, SdlMouseIsScaledToPixelsAndOnlyTheLeftButtonDraws) {
    PointerSource source;
    source.SetWindowSize(540, 960, 1080, 1920);  // a 2x high-density window
    Journal journal;
    source.AddListener(&journal);
    source.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
    // The window has two pixels per unit in each direction, so 10,20 is heard as 20,40. This is
    // also the first line of the journal, which shows that the right button before it started
    // nothing.
    source.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    source.HandleSdlEvent(MouseMotion(11, 21, SDL_BUTTON_LMASK));
    source.HandleSdlEvent(MouseMotion(50, 50, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID));  // made from a touch
    source.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22));
    source.HandleSdlEvent(MouseMotion(100, 100, 0));  // hover
    source.OnInput();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"press -1 20,40", "drag -1 22,42", "release -1 24,44"}));
    // A hover after the release notifies nobody but still moves the position: 100 units are 200
    // pixels.
    EXPECT_EQ(source.Position(), Vec2(200, 200));
}

TEST(PointerSource, SdlFingersAreNormalisedToPixels) {
    PointerSource source;
    source.SetWindowSize(540, 960, 1080, 1920);
    // A fixed clock lets the time that the source puts on SDL input be compared exactly.
    source.SetClock([] { return 7.5; });
    struct Times final : PointerListener {
        std::vector<double> seen;
        void OnPointerPress(const PointerSample& s) override { seen.push_back(s.time); }
    } times;
    Journal journal;
    source.AddListener(&journal);
    source.AddListener(&times);
    // The fractions are multiplied by the pixel size, not the window size: 0.5 x 1080 = 540 and
    // 0.25 x 1920 = 480.
    source.HandleSdlEvent(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f));
    source.HandleSdlEvent(Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f));  // a second finger
    source.HandleSdlEvent(Finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f));
    source.HandleSdlEvent(Finger(SDL_FINGERMOTION, 4, 0.9f, 0.9f, SDL_MOUSE_TOUCHID));  // made from the mouse
    source.HandleSdlEvent(Finger(SDL_FINGERUP, 4, 1.0f, 1.0f));
    source.OnInput();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"press 4 540,480", "drag 4 540,960", "release 4 1080,1920"}));
    EXPECT_EQ(times.seen, std::vector<double>{7.5});
}

// The notifications come in the first step of the frame, before any hook.
TEST(PointerSource, NotifiesBeforeTheFrameHooks) {
    Scene scene;
    PointerSource source;
    scene.AddSystem(source);
    std::vector<std::string> order;
    // One object is both component and listener, so notifications and frame hooks write to the
    // same list and their order can be compared.
    struct Hooks final : Behaviour, PointerListener {
        std::vector<std::string>* order = nullptr;
        void OnPhysicsStep() override { order->push_back("physics"); }
        void OnFrame() override { order->push_back("frame"); }
        void OnPointerPress(const PointerSample&) override { order->push_back("press"); }
    };
    auto hooks = scene.CreateObject("hooks")->AddComponent<Hooks>();
    hooks->order = &order;
    source.AddListener(hooks.Get());
    source.Feed(PointerKind::Mouse, Sample(true, 0, 1, 1));
    FrameLoop loop(scene);
    // The scene owns no input of its own here: the loop reaches the source because it was added as
    // a system, and so no OnInput call is needed.
    loop.RunFrame(0.02f, 0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"press", "physics", "frame"}));
    // The source is declared after the scene and so destroyed before it; both links are undone
    // while everything is still alive.
    source.RemoveListener(hooks.Get());
    scene.RemoveSystem(source);
}

}  // namespace
