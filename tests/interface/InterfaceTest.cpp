// The interface as a player meets it: settings switches and their stored
// keys, the HUD buttons, the win panel's way to the next level and the keys.
#include <functional>
#include <utility>
#include <vector>

#include "InterfaceFixture.h"
#include "drawing/DotLineFactory.h"
#include "platform/core/Log.h"

using namespace inkloop;
using platform::DesktopKey;
using platform::RecordingHaptics;

namespace {
// Both paths end at the knob inside its Track, and TrackAlpha depends on that nesting: it steps up
// one parent to find the image it reads.
constexpr const char* MUSIC_KNOB = "Canvas/Settings/Card/MusicRow/Switch/Track/Knob";
constexpr const char* VIBRATION_KNOB = "Canvas/Settings/Card/VibrationRow/Switch/Track/Knob";
constexpr float KNOB_ON_X = 40.0f;  // where the scene puts a knob that is on
}  // namespace

class InterfaceTest : public InterfaceFixture {
protected:
    // The anchored position is relative to the track, so on and off mirror each other around zero:
    // 40 when on, -40 when off.
    float KnobX(const std::string& knob) { return At(knob).GetComponent<platform::UiRect>()->anchoredPosition.x; }
    float TrackAlpha(const std::string& knob) {
        return At(knob).Parent()->GetComponent<platform::Image>()->Color().a;
    }
};

TEST_F(InterfaceTest, FirstRunWithNoKeysHasEverySettingOnAndTheMusicPlaying) {
    {
        // The capture lives only inside this block, so it covers the start and the first frame,
        // and whatever the later checks log is not counted.
        platform::LogCapture log;
        Start(2);
        session->RunFrame();
        EXPECT_EQ(log.Lines(), 0) << "the shipped content starts cleanly, each clip loaded once:\n" << log.Text();
    }
    EXPECT_TRUE(GameGlobalStatic::musicOn && GameGlobalStatic::soundOn && GameGlobalStatic::vibrationOn);
    EXPECT_TRUE(MusicPlaying());
    for (const char* knob : {MUSIC_KNOB, VIBRATION_KNOB}) {
        EXPECT_EQ(KnobX(knob), KNOB_ON_X) << knob;
        EXPECT_EQ(TrackAlpha(knob), 1.0f) << knob;
    }
    // HasKey is asked instead of GetInt because a default value would look the same as a stored
    // one.
    EXPECT_FALSE(session->Prefs().HasKey(Constants::MUSIC_ON)) << "nothing is stored until a switch is touched";
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "0");
}

TEST_F(InterfaceTest, MusicStoredOffStartsSilentAndSwitchingItOnPlaysAndStores) {
    {
        // The keys are written before Start, in a scope of their own, so the game finds them on
        // launch as if an earlier run had left them there.
        platform::Prefs prefs(data);
        prefs.SetInt(Constants::MUSIC_ON, 0);
        prefs.SetInt(Constants::MY_COIN, 120);
    }
    Start(2);
    session->RunFrame();
    EXPECT_FALSE(GameGlobalStatic::musicOn);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(KnobX(MUSIC_KNOB), -KNOB_ON_X) << "an off knob is mirrored";
    EXPECT_EQ(TrackAlpha(MUSIC_KNOB), 0.0f) << "and its track shows the off colour";
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "120");

    Ui().TapSetting();
    // TapObject aims at the centre of the switch's rectangle as it is at that moment, so the panel
    // gets half a second to open before the tap.
    session->RunSeconds(0.5);
    TapObject("Canvas/Settings/Card/MusicRow/Switch");
    // The knob and track are compared for exact equality below, so the animation must have ended
    // by then; a shorter wait would read a value on the way.
    session->RunSeconds(0.3);
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(session->Prefs().GetInt(Constants::MUSIC_ON), 1);
    EXPECT_EQ(CountAnalytics("\"open_music\""), 1);
    EXPECT_EQ(KnobX(MUSIC_KNOB), KNOB_ON_X);
    EXPECT_EQ(TrackAlpha(MUSIC_KNOB), 1.0f);
}

// Vibration starts on, so the first tap switches it off and the second on again. The pattern count
// goes 0, then 1, which ties the haptic to switching on and not to the tap itself.
TEST_F(InterfaceTest, OnlySwitchingVibrationOnPlaysTheSuccessHaptic) {
    Start(2);
    session->RunFrame();
    Ui().TapVibration();
    EXPECT_EQ(Haptics().Count(RecordingHaptics::CallKind::Pattern), 0);
    // The default of -1 tells a stored 0 from a key that was never written; with a default of 0
    // this check would pass even if nothing were saved.
    EXPECT_EQ(session->Prefs().GetInt(Constants::VIBRATION_ON, -1), 0);
    Ui().TapVibration();
    EXPECT_EQ(Haptics().Count(RecordingHaptics::CallKind::Pattern), 1);
    EXPECT_EQ(CountAnalytics("\"close_vibration\""), 1);
    EXPECT_EQ(CountAnalytics("\"open_vibration\""), 1);
}

TEST_F(InterfaceTest, ASecondTapDuringTheAnimationEndsTheKnobInItsPlace) {
    Start(2);
    session->RunFrame();
    Ui().TapMusic();
    // Two frames are enough to set the knob moving but not to bring it to its end.
    session->RunFrame();
    session->RunFrame();
    const float halfWay = KnobX(MUSIC_KNOB);
    // The strict bounds prove that the second tap really lands in mid-animation. If the knob had
    // already reached -40, or had not left 40, the rest of the test would show nothing about
    // interruption.
    ASSERT_GT(halfWay, -KNOB_ON_X);
    ASSERT_LT(halfWay, KNOB_ON_X);
    // This tap turns the music back on from wherever the knob stands. It has to end at exactly 40,
    // not at a place shifted by the distance covered before the interruption.
    Ui().TapMusic();
    session->RunSeconds(0.3);
    EXPECT_TRUE(GameGlobalStatic::musicOn);
    EXPECT_EQ(KnobX(MUSIC_KNOB), KNOB_ON_X);
    EXPECT_EQ(TrackAlpha(MUSIC_KNOB), 1.0f);
}

TEST_F(InterfaceTest, NoThanksFliesTheFiftyCoinsHomeAndTheNextLevelFollows) {
    Start(2);
    session->RunFrame();
    WinLevel();
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "0") << "the counter waits for the coins to arrive";
    TapObject("Canvas/NoThanks");
    // Two seconds span both the flight of the coins and the change to level 3, so the checks below
    // see the finished state and not a counter on its way from 0 to 50.
    session->RunSeconds(2.0);
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "50");
    EXPECT_EQ(Label("Canvas/WinPanel/Card/Count"), "+0");
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 3");
    EXPECT_EQ(GameGlobalStatic::gameState, GAME_STATE::BEGIN);
    EXPECT_FALSE(Shown("Canvas/WinPanel"));
    EXPECT_FALSE(Shown("Canvas/NoThanks"));
    // A second win in the same session shows whether the panel was put back after its first use;
    // WinLevel itself also asserts that NoThanks is shown again.
    WinLevel();
    EXPECT_TRUE(Shown("Canvas/WinPanel/Card/ExtraCoin")) << "back in place for the next win";
}

TEST_F(InterfaceTest, RestartWorksDuringPlayAndNeitherButtonNorKeyActsOnTheWinPanel) {
    Start(2);
    session->RunFrame();
    // Starts are compared with this baseline, so the test does not depend on how many the launch
    // itself counted.
    const int starts = Manager().LevelStartCount();
    Ui().OnDesktopKey(DesktopKey::Restart);
    session->RunSeconds(0.5);
    EXPECT_EQ(Manager().LevelStartCount(), starts + 1);
    EXPECT_EQ(CountAnalytics("\"restart\""), 1);

    WinLevel();
    // Key and button are both tried before the single count check, so a restart from either one
    // would fail it.
    Ui().OnDesktopKey(DesktopKey::Restart);
    Ui().TapRestart();
    session->RunSeconds(0.5);
    EXPECT_EQ(Manager().LevelStartCount(), starts + 1);
    EXPECT_TRUE(Shown("Canvas/WinPanel"));
}

// The curtain hides a level change; the level built behind it takes a first
// stroke at once, while the curtain still fades, instead of eating the press.
TEST_F(InterfaceTest, ALevelBuiltBehindTheCurtainTakesAStrokeWhileTheCurtainFades) {
    Start(2);
    session->RunFrame();
    // Each entry pairs a name for the failure messages with the action that begins a level change.
    // They run in order in one session, so the second starts from the level that the first
    // restarted.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"restart", [this] { Ui().TapRestart(); }},
        {"next level", [this] {
             WinLevel();
             TapObject("Canvas/NoThanks");
         }},
    };
    for (const auto& [change, begin] : changes) {
        const int starts = Manager().LevelStartCount();
        begin();
        // Stepping frame by frame stops right after the new level is built, while the curtain is
        // still up. A fixed wait could run past that moment; the limit of 600 frames keeps a
        // change that never comes from hanging the test.
        for (int frame = 0; frame < 600 && Manager().LevelStartCount() == starts; ++frame) {
            session->RunFrame();
        }
        ASSERT_EQ(Manager().LevelStartCount(), starts + 1) << change;
        // The LosePanel element is what tells whether the curtain is up: visible here, and gone
        // again after the second that follows the tap.
        ASSERT_TRUE(At("Canvas/LosePanel").GetComponent<platform::UIElement>()->IsVisible()) << change;
        DotLineFactory& drawing = *DotLineFactory::Instance();
        const platform::Vec2 freeSpot{540.0f, 1450.0f};
        // The spot has to be drawable in the level just built. Otherwise ink that stays unused
        // could be the fault of an obstacle and not of the curtain.
        ASSERT_TRUE(drawing.isAvailablePoint(drawing.GetWorldPosFromInput({.position = freeSpot}))) << change;
        Tap(freeSpot);
        EXPECT_EQ(drawing.UsedInk(), 1) << change << ": the press started a stroke";
        // Besides checking that the curtain goes, this wait lets the next entry in the table begin
        // with no fade still running.
        session->RunSeconds(1.0);
        EXPECT_FALSE(At("Canvas/LosePanel").GetComponent<platform::UIElement>()->IsVisible()) << change;
    }
}

TEST_F(InterfaceTest, EscapeOpensTheSettingsAndClosesThemAgain) {
    Start(2);
    session->RunFrame();
    Ui().OnDesktopKey(DesktopKey::Back);
    session->RunSeconds(0.5);
    EXPECT_TRUE(Shown("Canvas/Settings"));
    EXPECT_EQ(CountAnalytics("\"click_settings\""), 1);
    // Under the panel the restart button cannot be pressed, so neither can its key.
    const int starts = Manager().LevelStartCount();
    Ui().OnDesktopKey(DesktopKey::Restart);
    session->RunSeconds(0.5);
    EXPECT_EQ(Manager().LevelStartCount(), starts);
    Ui().OnDesktopKey(DesktopKey::Back);
    session->RunSeconds(0.5);
    EXPECT_FALSE(Shown("Canvas/Settings"));
}

TEST_F(InterfaceTest, TheMusicKeyIsTheStoredSwitch) {
    Start(2);
    session->RunFrame();
    Ui().OnDesktopKey(DesktopKey::Music);
    // The key has to do all that the switch does: stop the music, store 0 and move the knob to its
    // off place, though the settings panel was never opened.
    session->RunSeconds(0.2);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(session->Prefs().GetInt(Constants::MUSIC_ON, -1), 0);
    EXPECT_EQ(KnobX(MUSIC_KNOB), -KNOB_ON_X);
}

TEST_F(InterfaceTest, TheTipButtonPulsesOnTheFirstLevelOfARun) {
    Start(2);  // level 2 shows no tip, so its button may be advertised
    session->RunSeconds(31.0);
    auto& tip = At("Canvas/Game/TipButton");
    int pulsing = 0;
    // A pulsing button can pass through scale 1 on a single frame, so sixty frames are sampled and
    // one with another scale is enough.
    for (int frame = 0; frame < 60; ++frame) {
        session->RunFrame();
        pulsing += tip.GetTransform().LocalScale().x != 1.0f ? 1 : 0;
    }
    EXPECT_GT(pulsing, 0) << "no rebuild is needed for the pulse to run";
}
