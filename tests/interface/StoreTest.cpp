// The store as a player uses it: what a new player owns, buying and choosing
// pencils and birds, the pop-up of a player short of coins and the day's
// three coin videos.
#include "InterfaceFixture.h"
#include "drawing/DotLineFactory.h"
#include "platform/core/Transform.h"
#include "platform/render/OverlaySprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/core/Layers.h"

using namespace inkloop;

namespace {
// Both prefixes end in a slash, so a test appends an item name such as StorePencil_3 and gets the
// full path of that item.
constexpr const char* PENCILS = "Canvas/Store/Body/PencilContent/";
constexpr const char* BIRDS = "Canvas/Store/Body/BirdContent/";
constexpr const char* STORE_VIDEO = "Canvas/Store/Body/VideoButton";
constexpr const char* POP_VIDEO = "PopupCanvas/LessCoin/Content/UIEVideo/UIBVideo";
}  // namespace

class StoreTest : public InterfaceFixture {
protected:
    std::string today = "06/01/2026";

    // Writes only the coin total, so whatever else the data folder holds stays. A second call in
    // one test therefore acts as a restart of the same player. The inner scope ends the Prefs
    // object before the session opens the same folder.
    void StartWith(int coins) {
        {
            platform::Prefs prefs(data);
            prefs.SetInt(Constants::MY_COIN, coins);
        }
        inkloop::GameSessionOptions options;
        options.resourcesDir = resources;
        options.dataDir = data;
        options.testLevel = 2;
        // The date is read through the lambda at call time, so a test can change today and then
        // start a new session on another day.
        options.today = [this] { return today; };
        session = std::make_unique<inkloop::GameSession>(options);
        std::string error;
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(session->Start(error)) << error;
        session->RunSeconds(2.5);  // the advert watch has seen every advert ready
    }
    // Needs a started session. The half second lets the store come up before it is checked.
    void OpenStore() {
        TapObject("Canvas/Game/StoreButton");
        session->RunSeconds(0.5);
        ASSERT_TRUE(Shown("Canvas/Store"));
    }
    bool Active(const std::string& path) { return At(path).ActiveSelf(); }
    // Boils an item's state down to one string: "price 200" while it is for sale, "Used checked"
    // when it is the chosen one, "Use" when it is owned but not chosen. The price is looked at
    // first, so an item that shows one is never read as owned.
    std::string Mark(const std::string& item) {
        if (Active(item + "/UIEPrice")) {
            return "price " + Label(item + "/UIEPrice/Price");
        }
        return Active(item + "/Checked") ? Label(item + "/UseText") + " checked" : Label(item + "/UseText");
    }
    // A button counts as enabled only when it takes taps and is drawn at full strength. The alpha
    // is compared exactly, so a group still fading gives false. The path must name an object with
    // a Button and a CanvasGroup that Nearest can find.
    bool Enabled(const std::string& button) {
        auto& object = At(button);
        return object.GetComponent<platform::Button>()->interactable &&
               platform::CanvasGroup::Nearest(object)->alpha == 1.0f;
    }
    // The last analytics line that holds the fragment.
    std::string LastEvent(const std::string& fragment) {
        // Each match overwrites the one before. With no match the string stays empty, and a find
        // on it fails the caller's check.
        std::string found;
        for (const auto& line : AnalyticsLines()) {
            if (line.find(fragment) != std::string::npos) {
                found = line;
            }
        }
        return found;
    }
    float BirdYaw(int n) {
        return At("StoreBirdPreview/Bird" + std::to_string(n) + "/Model").GetTransform().LocalEulerAngles().y;
    }
    // The tests read the red channel alone: close to 0 for a silhouette, 1 for a bird in its own
    // colours.
    platform::Color BirdTint(int n) {
        return At("StoreBirdPreview/Bird" + std::to_string(n) + "/Model")
            .GetComponent<platform::OverlaySprite>()
            ->color;
    }
    // Runs on long enough for the video to end, so the caller can check the reward and the count
    // straight away.
    void WatchVideo(const std::string& button) {
        TapObject(button);
        session->RunSeconds(3.5);
    }
};

TEST_F(StoreTest, ANewPlayerOwnsTheFirstPencilAndBirdAndSeesThePricesOfTheRest) {
    StartWith(0);
    OpenStore();
    EXPECT_EQ(Mark(std::string(PENCILS) + "StorePencil_1"), "Used checked");
    EXPECT_EQ(Mark(std::string(BIRDS) + "StoreBird_1"), "Used checked");
    int lastPrice = 0;
    for (int n = 2; n <= 6; ++n) {
        for (const std::string& kind : {std::string(PENCILS) + "StorePencil_", std::string(BIRDS) + "StoreBird_"}) {
            const std::string mark = Mark(kind + std::to_string(n));
            // Finding "price " at position 0 means that the mark starts with it.
            ASSERT_EQ(mark.rfind("price ", 0), 0u) << kind << n;
        }
        // Starting from 0, each pencil must cost more than the one before, so the price of pencil
        // 2 must also be above zero. Bird prices are only required to be shown.
        const int price = std::stoi(Label(std::string(PENCILS) + "StorePencil_" + std::to_string(n) + "/UIEPrice/Price"));
        EXPECT_GT(price, lastPrice) << "prices rise";
        lastPrice = price;
        EXPECT_LT(BirdTint(n).r, 0.1f) << "bird " << n << " not owned: a silhouette";
    }
    EXPECT_EQ(BirdTint(1).r, 1.0f);
    // The turn takes time; the yaw is compared exactly, so it must have ended first.
    session->RunSeconds(1.2);
    EXPECT_EQ(BirdYaw(1), 180.0f) << "the chosen bird faces the other way";
    EXPECT_EQ(BirdYaw(2), 0.0f);
    EXPECT_EQ(CountAnalytics("\"store_opened\""), 1);
    EXPECT_FALSE(DotLineFactory::Instance()->canShowTip) << "no tip pulse while the store is open";
    TapObject("Canvas/Store/TopBar/Close");
    EXPECT_TRUE(DotLineFactory::Instance()->canShowTip);
    // The bird preview stands outside the Canvas tree, so closing the store has to hide it
    // separately.
    EXPECT_FALSE(At("StoreBirdPreview").ActiveSelf());
}

// Pencil 3 costs 200: 500 coins leave 300, and the same figures must reach the counter, the event
// and the next session.
TEST_F(StoreTest, BuyingPencilThreeTakesItsPriceRecoloursTheInkAndSurvivesARestart) {
    StartWith(500);
    OpenStore();
    TapObject(std::string(PENCILS) + "StorePencil_3");
    EXPECT_EQ(GameGlobalStatic::coin, 300);
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "300") << "a purchase shows at once";
    EXPECT_EQ(Mark(std::string(PENCILS) + "StorePencil_3"), "Used checked");
    EXPECT_EQ(Mark(std::string(PENCILS) + "StorePencil_1"), "Use");
    const std::string event = LastEvent("\"purchase_item\"");
    // The show_level of 2 is the testLevel that StartWith sets.
    EXPECT_NE(event.find("\"params\":{\"name\":\"3\",\"coin\":200,\"left_coin\":300,\"show_level\":2}"),
              std::string::npos)
        << event;
    EXPECT_NE(LastEvent("store_item_click").find("\"item_id\":\"StorePencil_3\""), std::string::npos);
    // The pencil's red is on the dots of the level's rings at once.
    const platform::Color red = GameGlobalStatic::drawColor;
    EXPECT_GT(red.r, 0.7f);
    EXPECT_LT(red.g, 0.4f);
    for (const auto& dot : session->Scene().FindAllWithTag(Constants::DOT)) {
        // The same constant serves as tag and as layer name; tagged objects on another layer are
        // passed over.
        if (dot->Layer() == platform::Layers::NameToLayer(Constants::DOT)) {
            EXPECT_EQ(dot->GetComponent<platform::SpriteRenderer>()->Color(), red);
        }
    }
    // The first session must end before another starts on its data folder. The 300 coins written
    // next equal what the purchase left, so just the pencil has to carry over.
    session.reset();
    StartWith(300);
    EXPECT_EQ(GameGlobalStatic::currentPencil, 3);
    OpenStore();
    EXPECT_EQ(Mark(std::string(PENCILS) + "StorePencil_3"), "Used checked");
    // Choosing an owned pencil again costs nothing and sends no purchase.
    TapObject(std::string(PENCILS) + "StorePencil_1");
    EXPECT_EQ(GameGlobalStatic::currentPencil, 1);
    EXPECT_EQ(GameGlobalStatic::coin, 300);
    // The one purchase counted is pencil 3, bought before the restart.
    EXPECT_EQ(CountAnalytics("\"purchase_item\""), 1);
}

// The border case: 300 coins for a price of 300 must be enough and leave 0.
TEST_F(StoreTest, BuyingABirdWithExactlyItsPriceTurnsThePreviewAndReplacesTheBirdInTheLevel) {
    StartWith(300);
    OpenStore();
    TapObject(std::string(BIRDS) + "StoreBird_2");
    EXPECT_EQ(GameGlobalStatic::coin, 0);
    EXPECT_EQ(GameGlobalStatic::currentBird, 2);
    const std::string event = LastEvent("\"purchase_item\"");
    // A bird is reported under its full item name and without show_level, unlike a pencil, which
    // sends just its number.
    EXPECT_NE(event.find("\"params\":{\"name\":\"StoreBird_2\",\"coin\":300,\"left_coin\":0}"), std::string::npos)
        << event;
    session->RunSeconds(1.2);
    EXPECT_EQ(BirdYaw(2), 180.0f);
    EXPECT_EQ(BirdYaw(1), 0.0f);
    EXPECT_EQ(BirdTint(2).r, 1.0f) << "an owned bird in its own colours";
    EXPECT_TRUE(session->Scene().Find("Birds_Player2")) << "the level's bird is the new one";
    EXPECT_FALSE(session->Scene().Find("Birds_Player1"));
}

// Pencil 3 costs 200, so 199 is the largest total that must be refused.
TEST_F(StoreTest, OneCoinShortOpensThePopUpWithTodaysVideosAndTheChosenItemSendsOnlyItsClick) {
    StartWith(199);
    OpenStore();
    const int clicksBefore = CountAnalytics("store_item_click");
    // Pencil 1 is already owned: its tap adds one click event and must not open the pop-up.
    TapObject(std::string(PENCILS) + "StorePencil_1");
    EXPECT_EQ(CountAnalytics("store_item_click"), clicksBefore + 1);
    EXPECT_FALSE(Shown("PopupCanvas/LessCoin"));
    TapObject(std::string(PENCILS) + "StorePencil_3");
    session->RunSeconds(0.5);
    EXPECT_TRUE(Shown("PopupCanvas/LessCoin"));
    EXPECT_EQ(GameGlobalStatic::coin, 199) << "nothing is sold below its price";
    EXPECT_EQ(Label(std::string(POP_VIDEO) + "/UIBAdsCount/Count"), "3");
    EXPECT_EQ(CountAnalytics("\"purchase_item\""), 0);
}

// Each video pays 150, so three make 450. The store and the pop-up draw on one daily count, which
// goes 3, 2, 1, 0.
TEST_F(StoreTest, ThreeStoreVideosInADayPayFourHundredAndFiftyAndTheNextDayOffersThemAgain) {
    StartWith(0);
    OpenStore();
    ASSERT_TRUE(Enabled(STORE_VIDEO));
    WatchVideo(STORE_VIDEO);
    EXPECT_EQ(Label("Canvas/Game/Coin/Text"), "150") << "the counter shows the reward at once";
    EXPECT_EQ(Label(std::string(STORE_VIDEO) + "/UIBAdsCount/Count"), "2");
    // The pop-up's video counts against the same day.
    session->RunSeconds(2.0);  // its button was off while the other video played, until the watch's next look
    // With 150 coins pencil 3 is still 50 short, which is how the test reaches the pop-up.
    TapObject(std::string(PENCILS) + "StorePencil_3");
    session->RunSeconds(0.5);
    EXPECT_EQ(Label(std::string(POP_VIDEO) + "/UIBAdsCount/Count"), "2");
    WatchVideo(POP_VIDEO);
    EXPECT_FALSE(Shown("PopupCanvas/LessCoin")) << "the pop-up closes for its video";
    session->RunSeconds(2.0);
    WatchVideo(STORE_VIDEO);
    EXPECT_EQ(GameGlobalStatic::coin, 450);
    // The key ends in the date and holds the videos left. The default of -1 tells a stored 0 from
    // a key that was never written.
    EXPECT_EQ(session->Prefs().GetInt(std::string(Constants::CACHE_DAY_STORE_AD_PREFIX) + today, -1), 0);
    session->RunSeconds(2.5);  // the watch runs: the limit keeps both buttons off
    EXPECT_FALSE(Enabled(STORE_VIDEO));
    EXPECT_FALSE(Enabled(POP_VIDEO));
    EXPECT_FALSE(Active(std::string(STORE_VIDEO) + "/UIBAdsCount"));
    const int clicks = CountAnalytics("click_storeLimitRewardedVideo");
    TapObject(STORE_VIDEO);
    EXPECT_EQ(CountAnalytics("click_storeLimitRewardedVideo"), clicks) << "a disabled button takes no tap";

    session.reset();
    // A new date means a key with no value yet, so the count is back at 3 although the data folder
    // is the same.
    today = "06/02/2026";
    StartWith(450);
    EXPECT_TRUE(Enabled(STORE_VIDEO));
    EXPECT_TRUE(Enabled(POP_VIDEO));
    EXPECT_EQ(Label(std::string(STORE_VIDEO) + "/UIBAdsCount/Count"), "3");
}
