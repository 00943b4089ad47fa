// The local advert service with its card on screen: the countdown, skipping
// while it counts, and closing once it is done when the player must close it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertCard.h"
#include "platform/services/LocalAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace inkloop::platform;

namespace {

// Keeps the results in the order they arrive and ignores the placement, so a test can check both
// which ending came and that it came only once.
class Results final : public AdListener {
public:
    std::vector<AdShowResult> finished;
    void OnAdFinished(const std::string&, AdShowResult result) override { finished.push_back(result); }
};

class AdvertCardTest : public testing::Test {
protected:
    void SetUp() override {
        service.SetListener(&results);
        service.SetCard(&card);
        service.Initialise("1234567", false);
    }
    // Passes zero for the first time and a sixtieth of a second for the second, so the countdown
    // must run on the second one.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            service.OnAdvance(0.0f, 1.0f / 60.0f);
        }
    }
    std::string Countdown() const { return card.CountdownText(); }

    // The scene is declared before the card because the card is built on it, and members are
    // constructed in declaration order.
    Scene scene;
    AdvertCard card{scene};
    LocalAdService service{AdMode::Ready, 2.0};
    Results results;
};

// The advert lasts 2 seconds, about 120 frames. After 40 frames some 1.33 seconds remain, shown as
// 2; after 70 some 0.83 remain, shown as 1; after 130 the time is up.
TEST_F(AdvertCardTest, TheCardCountsDownAndEndsByItselfUnlessThePlayerMustCloseIt) {
    for (const bool waitForClose : {false, true}) {
        // Both passes share one fixture, so the first pass's result has to go before the second is
        // judged.
        results.finished.clear();
        service.SetWaitForClose(waitForClose);
        service.Show("rewardedVideo");
        ASSERT_TRUE(card.IsOpen());
        EXPECT_EQ(Countdown(), "2");
        RunFrames(40);
        EXPECT_EQ(Countdown(), "2") << "whole seconds left, rounded up";
        RunFrames(30);
        EXPECT_EQ(Countdown(), "1");
        RunFrames(60);
        if (!waitForClose) {
            EXPECT_FALSE(card.IsOpen());
            EXPECT_EQ(results.finished, std::vector<AdShowResult>{AdShowResult::Finished});
            continue;
        }
        ASSERT_TRUE(card.IsOpen());
        EXPECT_TRUE(card.IsCloseOffered());
        EXPECT_FALSE(card.SkipButton()->GetObject().ActiveSelf());
        // Two more seconds, as long as the advert itself, show that no timeout closes the card.
        RunFrames(120);
        EXPECT_TRUE(results.finished.empty()) << "it waits for the player";
        ASSERT_TRUE(card.CloseButton()->Click());
        RunFrames(2);
        EXPECT_FALSE(card.IsOpen());
        EXPECT_EQ(results.finished, std::vector<AdShowResult>{AdShowResult::Finished});
    }
}

TEST_F(AdvertCardTest, SkippingDuringTheCountdownEndsTheAdvertSkipped) {
    service.SetWaitForClose(true);
    service.Show("StoreLimitCountRewarded");
    // Ten frames are a sixth of a second, well inside the countdown.
    RunFrames(10);
    ASSERT_TRUE(card.SkipButton()->Click());
    RunFrames(2);
    EXPECT_FALSE(card.IsOpen());
    EXPECT_EQ(results.finished, std::vector<AdShowResult>{AdShowResult::Skipped});
}

TEST_F(AdvertCardTest, AFailingAdvertShowsNoCard) {
    service.SetMode(AdMode::Fail);
    service.Show("video");
    EXPECT_FALSE(card.IsOpen());
    // The result is delivered while frames run, so the failure is checked only after some have
    // passed.
    RunFrames(2);
    EXPECT_EQ(results.finished, std::vector<AdShowResult>{AdShowResult::Failed});
}

}  // namespace
