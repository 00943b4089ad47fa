// The test panel: its switch shows the panel and the frame-rate read-out,
// its buttons step the level and wipe the saved data.
#include "InterfaceFixture.h"
#include "platform/render/Camera.h"
#include "ui/FPSDisplay.h"

using namespace inkloop;

class TestPanelTest : public InterfaceFixture {
protected:
    // Looks the component up anew on the main camera's object at each call, so it needs a running
    // session. The component must be there even while it is disabled.
    FPSDisplay& Fps() { return *platform::Camera::Main(session->Scene())->GetObject().GetComponent<FPSDisplay>(); }
    // Goes through the settings as a player would, with half a second after each tap, and closes
    // them again before a test taps the panel's own buttons.
    void OpenPanel() {
        TapObject("Canvas/Game/SettingsButton");
        session->RunSeconds(0.5);
        TapObject("Canvas/Settings/Card/TestRow/Switch");
        session->RunSeconds(0.5);
        TapObject("Canvas/Settings/Card/Close");
        session->RunSeconds(0.5);
    }
};

TEST_F(TestPanelTest, TheSwitchShowsThePanelAndTheReadOutAndIsNotStored) {
    Start(2);
    session->RunFrame();
    EXPECT_FALSE(Fps().IsEnabled());
    EXPECT_FALSE(Shown("Canvas/TestPanel"));
    // The knob's x tells the switch's state: -40 is off and 40 is on.
    EXPECT_EQ(At("Canvas/Settings/Card/TestRow/Switch/Track/Knob").GetComponent<platform::UiRect>()->anchoredPosition.x,
              -40.0f)
        << "held off";
    OpenPanel();
    EXPECT_TRUE(Ui().TestOn());
    EXPECT_TRUE(Shown("Canvas/TestPanel"));
    EXPECT_TRUE(Fps().IsEnabled());
    EXPECT_EQ(At("Canvas/Settings/Card/TestRow/Switch/Track/Knob").GetComponent<platform::UiRect>()->anchoredPosition.x,
              40.0f);
    session->RunSeconds(2.0);
    // One frame is 1000 / 60 = 16.67 ms, shown with one decimal.
    EXPECT_EQ(FPSDisplay::Format(Fps().DeltaTime()), "16.7 ms (60 fps)") << "a steady 60 frames a second";
    // A frame time of zero must read as 0 fps instead of being divided by.
    EXPECT_EQ(FPSDisplay::Format(0.0f), "0.0 ms (0 fps)") << "before the first frame";
    Ui().TapTestInfo();
    session->RunSeconds(0.5);
    EXPECT_FALSE(Shown("Canvas/TestPanel"));
    EXPECT_FALSE(Fps().IsEnabled());
    // With no key stored, the switch has nothing to be restored from at the next start.
    EXPECT_FALSE(session->Prefs().HasKey("testOn"));
}

// The displayed number counts on from 60 to 61, while the level file wraps from 60 to 1.
TEST_F(TestPanelTest, LevelStepsWrapThroughTheLevelFilesAndForgetTheTipOfTheLevelLeft) {
    UseLevelCount(60);
    {
        platform::Prefs prefs(data);
        prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 60);
        prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY, 60);
        // Marks the tip of level 60 as shown; stepping away from that level must remove the key.
        prefs.SetInt("showTipPrefix60", 1);
    }
    Start();
    session->RunFrame();
    OpenPanel();
    TapObject("Canvas/TestPanel/NextLevel");
    session->RunSeconds(1.0);
    EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 61);
    EXPECT_EQ(session->Prefs().GetInt(Constants::CURRENT_LEVEL_CACHE_KEY), 1);
    EXPECT_FALSE(session->Prefs().HasKey("showTipPrefix60"));
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 61");
    GameGlobalStatic::currentLevel = 1;
    TapObject("Canvas/TestPanel/PrevLevel");
    session->RunSeconds(1.0);
    EXPECT_EQ(session->Prefs().GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY), 0);
    // A step back from level 1 wraps to the last file, 60.
    EXPECT_EQ(session->Prefs().GetInt(Constants::CURRENT_LEVEL_CACHE_KEY), 60);
}

// Each value saved here differs from what a new player has, so one that survived the wipe would
// show.
TEST_F(TestPanelTest, ClearingTheDataLeavesOnlyTheCoinsAtZeroAndStartsFromLevelOne) {
    {
        platform::Prefs prefs(data);
        prefs.SetInt(Constants::MY_COIN, 750);
        prefs.SetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 3);
        prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY, 3);
        prefs.SetInt(Constants::MUSIC_ON, 0);
        prefs.SetString(Constants::PURCHASED_PENCILS, ",1,3");
    }
    Start();
    session->RunFrame();
    OpenPanel();
    TapObject("Canvas/TestPanel/ClearCache");
    session->RunSeconds(1.0);
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "0");
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 1");
    // The default of -1 proves that a 0 is stored and that the key is not just missing, unlike the
    // keys below.
    EXPECT_EQ(session->Prefs().GetInt(Constants::MY_COIN, -1), 0);
    for (const std::string_view key : {Constants::DISPLAY_LEVEL_CACHE_KEY, Constants::CURRENT_LEVEL_CACHE_KEY,
                            Constants::MUSIC_ON, Constants::PURCHASED_PENCILS}) {
        EXPECT_FALSE(session->Prefs().HasKey(key)) << key;
    }
}
