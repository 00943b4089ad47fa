// The advert flows as a player meets them: the tip advert, the forced advert
// and its end, a skipped extra-coin advert and the advert card on screen.
#include <algorithm>

#include "InterfaceFixture.h"
#include "drawing/DotLineFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

using namespace inkloop;

// Plays whole sessions through the interface fixture and checks what an advert leaves behind:
// saved prefs, coins, music, scene objects and analytics lines. A test starts a level, usually
// naming how adverts are to behave, taps the real buttons, lets session time run past the advert
// and then reads the results. The session, its data directory and GameGlobalStatic are shared by
// all these steps, so a test that starts more than once drops the session and empties the
// directory in between.
class AdvertFlowTest : public InterfaceFixture {
protected:
    // Finding the object is not enough: a tip that exists but is inactive counts as not shown.
    bool TipShown() {
        auto tip = session->Scene().Find("LevelTip");
        return tip && tip->ActiveInHierarchy();
    }
    // The quotes in each search text pin the whole event name, so force_ad and the advert error
    // event are not counted here.
    int AdvertEvents() {
        return CountAnalytics("\"ad_start\"") + CountAnalytics("\"ad_complete\"") + CountAnalytics("\"ad_skip\"");
    }
    // Runs frames until the button's scale leaves exactly 1, and stops at the first such frame. It
    // moves the session on by up to 900 frames, so time-dependent checks belong before it.
    bool TipPulses() {
        auto& tip = At("Canvas/Game/TipButton");
        for (int frame = 0; frame < 900; ++frame) {  // the tip routine looks every few seconds
            session->RunFrame();
            if (tip.GetTransform().LocalScale().x != 1.0f) {
                return true;
            }
        }
        return false;
    }
    // Makes the forced advert due: more than 90 s since its clock last started.
    void ForcedAdvertDue() { GameGlobalStatic::forceAdTimeAt = static_cast<float>(session->RealSeconds()) - 91.0f; }
};

TEST_F(AdvertFlowTest, AWatchedTipAdvertOnLevelSevenUnlocksItsTipUntilTheLevelIsWon) {
    Start(7);
    session->RunSeconds(2.5);
    ASSERT_EQ(GameGlobalStatic::RealLevel(), 7);
    ASSERT_FALSE(TipShown());
    TapObject("Canvas/Game/TipButton");
    EXPECT_EQ(CountAnalytics("\"click_tip\""), 1);
    session->RunSeconds(4.0);
    // The unlock is stored under a key that ends in the level's number. Being saved, it outlasts
    // the restart below, which builds the level anew.
    EXPECT_EQ(session->Prefs().GetInt("showTipPrefix7", 0), 1);
    EXPECT_TRUE(TipShown());
    EXPECT_FALSE(At("Canvas/Game/TipButton").GetComponent<platform::Button>()->interactable);
    Ui().TapRestart();
    session->RunSeconds(1.0);
    EXPECT_TRUE(TipShown()) << "a rebuild of the level shows the tip again";
    WinLevel();
    // HasKey rather than GetInt: the win has to remove the key, and a stored 0 would not do.
    EXPECT_FALSE(session->Prefs().HasKey("showTipPrefix7"));
}

TEST_F(AdvertFlowTest, AForcedAdvertDueButNotReadySendsOnlyItsEvent) {
    Start(5, "never");
    session->RunSeconds(0.5);
    // Lines written before the restart are left out of the loop below, which starts at this index.
    const int lines = static_cast<int>(AnalyticsLines().size());
    ForcedAdvertDue();
    Ui().TapRestart();
    session->RunSeconds(1.0);
    // The search text spans the name and its parameters, so the false is known to belong to
    // force_ad and not to another event.
    EXPECT_EQ(CountAnalytics("\"name\":\"force_ad\",\"params\":{\"isReady\":false}"), 1);
    EXPECT_EQ(AdvertEvents(), 0);
    // The restart's own reports follow; nothing about an advert does.
    for (std::size_t i = static_cast<std::size_t>(lines); i < AnalyticsLines().size(); ++i) {
        // The force_ad event itself passes, because its "ad" is followed by a quote and not by an
        // underscore.
        EXPECT_EQ(AnalyticsLines()[i].find("ad_"), std::string::npos) << AnalyticsLines()[i];
    }
}

TEST_F(AdvertFlowTest, AfterAForcedAdvertTheClocksRestartTheMusicPlaysAndTheTipPulsesAgain) {
    for (const char* mode : {"ready", "fail"}) {
        Start(5, mode);
        session->RunSeconds(2.5);
        ForcedAdvertDue();
        const double tappedAt = session->RealSeconds();
        Ui().TapRestart();
        session->RunFrame();
        // Only the ready mode puts an advert on screen, so only there can the music and the tip
        // pulse be found held back.
        if (std::string(mode) == "ready") {
            EXPECT_FALSE(DotLineFactory::Instance()->canShowTip) << "no tip pulse behind an advert";
            EXPECT_FALSE(MusicPlaying()) << "the advert pauses the music";
        }
        session->RunSeconds(4.0);
        EXPECT_TRUE(DotLineFactory::Instance()->canShowTip) << mode;
        EXPECT_TRUE(MusicPlaying()) << mode;
        if (std::string(mode) == "ready") {
            // A tap at 10 s must leave the level's clock starting at 13 s or later; a clock still
            // running from the tap would count the advert as play.
            EXPECT_GE(Manager().startLevelTimeAt, tappedAt + 3.0) << "the advert's time is not play time";
        }
        session->RunSeconds(20.0);
        EXPECT_TRUE(TipPulses()) << mode;
        EXPECT_EQ(CountAnalytics("\"ad_complete\""), std::string(mode) == "ready" ? 1 : 0);
        EXPECT_EQ(CountAnalytics("\"OnNimboAdsDidError\""), std::string(mode) == "fail" ? 1 : 0);
        // The counts above are exact, so the second pass needs an empty directory: an ad_complete
        // left by the ready pass would break the zero expected for fail. The session goes first,
        // before its files are removed.
        session.reset();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
}

TEST_F(AdvertFlowTest, ASkippedExtraCoinAdvertPaysNothingAndKeepsTheWinPanel) {
    Start(2, "skip");
    session->RunSeconds(2.5);
    WinLevel();
    TapObject("Canvas/WinPanel/Card/ExtraCoin");
    session->RunSeconds(4.0);
    // The 50 coins are the win's own; a watched advert would have made them 150.
    EXPECT_EQ(GameGlobalStatic::coin, 50);
    EXPECT_TRUE(Shown("Canvas/NoThanks"));
    EXPECT_TRUE(Shown("Canvas/WinPanel/Card/ExtraCoin"));
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(CountAnalytics("\"event\":\"ad_skip\",\"rewarded\":true,\"placement\":\"rewardedVideo\""), 1);
}

TEST_F(AdvertFlowTest, TheAdvertCardCoversTheScreenAndItsSkipButtonWorksByTouch) {
    Start(2, "ready");
    session->RunSeconds(2.5);
    WinLevel();
    TapObject("Canvas/WinPanel/Card/ExtraCoin");
    session->RunFrame();
    ASSERT_TRUE(session->Scene().Find("AdvertCard"));
    // A press anywhere lands on the card, not on the win panel under it.
    auto hit = platform::EventSystem::Current()->Raycast({540.0f, 1210.0f});
    ASSERT_TRUE(hit);
    // The ray may hit any object within the card, so the walk climbs to the topmost parent and
    // compares that one's name.
    platform::SceneObject* root = hit.Get();
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    EXPECT_EQ(root->Name(), "AdvertCard");
    auto skip = session->Scene().Find("AdvertCard")->Child("Screen")->Child("Skip");
    Tap(skip->GetComponent<platform::UiRect>()->ScreenRect().Center());
    session->RunSeconds(0.5);
    // The card has to leave the scene altogether, not merely be hidden.
    EXPECT_FALSE(session->Scene().Find("AdvertCard"));
    EXPECT_EQ(GameGlobalStatic::coin, 50) << "a skipped advert pays nothing";
    EXPECT_EQ(CountAnalytics("\"ad_skip\""), 1);
}
