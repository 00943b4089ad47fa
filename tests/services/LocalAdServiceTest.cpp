/*
 * Drives the local advert service frame by frame and checks which callbacks come, in what order
 * and in which frame. Requests such as initialising or showing only queue work; the answers reach
 * the listener when a frame advances. The journal stamps each callback with the fixture's frame
 * number, so timing is compared as plain text. One test swaps in a listener that calls back into
 * the service, to show that a request made inside a callback waits for a later frame.
 */
#include "platform/services/LocalAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inkloop::platform;

namespace {

// Writes "frame: what" for every callback.
class Journal final : public AdListener {
public:
    int frame = 0;
    std::vector<std::string> lines;
    void OnAdReady(const std::string& p) override { Note("ready " + p); }
    void OnAdStarted(const std::string& p) override { Note("started " + p); }
    void OnAdError(const std::string& message) override { Note("error " + message); }
    void OnAdFinished(const std::string& p, AdShowResult result) override {
        // Indexed by the enum's numeric value, so the words must stay in the enum's order: failed
        // 0, skipped 1, finished 2.
        const char* names[] = {"failed", "skipped", "finished"};
        Note("finished " + p + " " + names[static_cast<int>(result)]);
    }

private:
    void Note(const std::string& what) { lines.push_back(std::to_string(frame) + ": " + what); }
};

class LocalAdServiceTest : public testing::Test {
protected:
    void SetUp() override {
        service.SetListener(&journal);
        service.SetPlacements({"video", "LevelTip"});
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Set before the service advances, so callbacks made during the advance carry this
            // frame's number. The first frame is 1.
            journal.frame = ++frame;
            service.OnAdvance(0.0f, 1.0f / 60.0f);  // the game may be paused: real time is what counts
        }
    }

    // One second is 60 frames at the step used here, so an advert started in frame 2 ends in frame
    // 62.
    LocalAdService service{AdMode::Ready, 1.0};
    Journal journal;
    int frame = 0;
};

// Frame 1 announces both placements. The advert shown after it starts in frame 2 and, 60 frames
// later, finishes and is announced ready again within frame 62, which is the last of the 61 frames
// run.
TEST_F(LocalAdServiceTest, ReadyAdvertPlaysForItsLengthAndIsReadyAgain) {
    EXPECT_FALSE(service.IsReady("video"));  // not initialised
    service.Initialise("1234567", true);
    EXPECT_EQ(service.GameId(), "1234567");
    EXPECT_TRUE(service.TestMode());
    EXPECT_TRUE(service.IsReady("video"));
    EXPECT_TRUE(journal.lines.empty());  // answers come in a frame, never from inside a call
    RunFrames(1);
    service.Show("LevelTip");
    EXPECT_FALSE(service.IsReady("video"));  // one advert at a time
    RunFrames(61);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"1: ready video", "1: ready LevelTip", "2: started LevelTip",
                                                       "62: finished LevelTip finished", "62: ready LevelTip"}));
    EXPECT_TRUE(service.IsReady("LevelTip"));
    EXPECT_TRUE(service.Showing().empty());
}

struct ModeCase {
    AdMode mode;
    std::vector<std::string> expected;
};

// The fixture is already a gtest test, so only the parameter interface is added; deriving from
// TestWithParam too would bring in a second test base.
class LocalAdServiceModes : public LocalAdServiceTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(LocalAdServiceModes, ShowAnswersAsTheModeSays) {
    service.SetMode(GetParam().mode);
    service.Initialise("1234567", false);
    RunFrames(1);
    // Drops the ready lines of frame 1, which differ by mode, so the expected lists hold only what
    // the show caused.
    journal.lines.clear();
    service.Show("rewardedVideo");
    RunFrames(70);
    EXPECT_EQ(journal.lines, GetParam().expected);
}

// Both refusals give an error and then a failed result in the same frame, so a caller waiting for
// the finish still gets one. No ready line follows them, unlike after a played or skipped advert.
INSTANTIATE_TEST_SUITE_P(
    Modes, LocalAdServiceModes,
    testing::Values(
        ModeCase{AdMode::Ready,
                 {"2: started rewardedVideo", "62: finished rewardedVideo finished", "62: ready rewardedVideo"}},
        ModeCase{AdMode::Skip,
                 {"2: started rewardedVideo", "62: finished rewardedVideo skipped", "62: ready rewardedVideo"}},
        ModeCase{AdMode::Fail,
                 {"2: error advert 'rewardedVideo' failed to play", "2: finished rewardedVideo failed"}},
        ModeCase{AdMode::Never,
                 {"2: error advert 'rewardedVideo' is not ready", "2: finished rewardedVideo failed"}}));

TEST_F(LocalAdServiceTest, NeverModeAnnouncesNothing) {
    service.SetMode(AdMode::Never);
    service.Initialise("1234567", false);
    RunFrames(3);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(service.IsReady("video"));
}

// In frame 1 the ready callback asks for a show. Frame 2 starts and ends that advert and announces
// ready again, which makes the second request; it stays queued, so the count is 2 and does not run
// on.
TEST_F(LocalAdServiceTest, ListenerCallingBackWaitsForTheNextFrame) {
    // A listener that shows the next advert as soon as one is ready, as the
    // game's forced advert could: the service must not recurse into itself.
    struct Eager final : AdListener {
        LocalAdService* service = nullptr;
        int shows = 0;
        void OnAdReady(const std::string& p) override {
            ++shows;
            service->Show(p);
        }
    } eager;
    eager.service = &service;
    service.SetListener(&eager);
    service.SetPlacements({"video"});
    // With no length the start, the finish and the next ready all fall in one frame, the case
    // where recursion would be endless.
    service.SetShowSeconds(0.0);
    service.Initialise("1234567", false);
    RunFrames(1);
    EXPECT_EQ(eager.shows, 1);
    RunFrames(1);  // started and finished at once; ready again
    EXPECT_EQ(eager.shows, 2);
}

// Matching is exact and case-sensitive; other text gives no mode rather than a default.
TEST(AdMode, ParsesTheCommandLineWords) {
    EXPECT_EQ(ParseAdMode("ready"), AdMode::Ready);
    EXPECT_EQ(ParseAdMode("never"), AdMode::Never);
    EXPECT_EQ(ParseAdMode("skip"), AdMode::Skip);
    EXPECT_EQ(ParseAdMode("fail"), AdMode::Fail);
    EXPECT_EQ(ParseAdMode("Ready"), std::nullopt);
    EXPECT_EQ(ParseAdMode(""), std::nullopt);
}

}  // namespace
