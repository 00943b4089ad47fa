/*
 * Checks how analytics events turn into JSON and how they reach a file. The encoding tests send
 * events to a recorder through the common interface, then compare the text of the recorded event
 * with an exact string, so key order and number format count as well as content. The file tests
 * open a log in a folder of their own and read it back line by line, covering events sent before
 * opening, after a failed opening and across two runs. The last test covers the debug switch,
 * which adds logging without replacing the recording.
 */
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/core/Log.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/RecordingAnalytics.h"

using namespace inkloop::platform;

namespace {

// Holds a string, a float, a bool and an int, so one event covers the four value kinds. 3.25 is
// exact in binary, which keeps its text free of rounding, and the order set here is the order
// expected in the JSON.
AnalyticsParams LevelParams() {
    AnalyticsParams params;
    params.Set("used_ink", "12.5%");
    params.Set("spend_time", 3.25f);
    params.Set("used_tip", false);
    params.Set("real_level", 7);
    return params;
}

struct EventCase {
    const char* name;
    // Takes the base interface, so a case can only send what any analytics implementation offers.
    std::function<void(Analytics&)> send;
    const char* json;
};

class AnalyticsEvents : public testing::TestWithParam<EventCase> {};

TEST_P(AnalyticsEvents, EncodeAsOneJsonLine) {
    RecordingAnalytics analytics;
    GetParam().send(analytics);
    // Must hold before the next line, which indexes the first event; it also catches a call that
    // records twice.
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].ToJson(), GetParam().json);
}

// A custom event sent without a params pointer has no params key at all, while a level event given
// an empty set still writes an empty object. The lambda at the end names each case, and gtest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Standard, AnalyticsEvents,
    testing::Values(
        EventCase{"CustomWithoutParams", [](Analytics& a) { a.Custom("close_music"); },
                  R"({"event":"custom","name":"close_music"})"},
        EventCase{"CustomWithParams",
                  [](Analytics& a) {
                      // These params are gone once the lambda returns, yet the JSON is made later,
                      // so the recorded event cannot depend on them staying alive.
                      AnalyticsParams p;
                      p.Set("isReady", true);
                      a.Custom("force_ad", &p);
                  },
                  R"({"event":"custom","name":"force_ad","params":{"isReady":true}})"},
        EventCase{"LevelStart", [](Analytics& a) { a.LevelStart(4); }, R"({"event":"level_start","level":4})"},
        EventCase{"LevelComplete", [](Analytics& a) { a.LevelComplete(5, LevelParams()); },
                  R"({"event":"level_complete","level":5,"params":{"used_ink":"12.5%","spend_time":3.25,"used_tip":false,"real_level":7}})"},
        EventCase{"LevelFail", [](Analytics& a) { a.LevelFail(5, AnalyticsParams{}); },
                  R"({"event":"level_fail","level":5,"params":{}})"},
        EventCase{"AdStart", [](Analytics& a) { a.AdStart(true, "LevelTip"); },
                  R"({"event":"ad_start","rewarded":true,"placement":"LevelTip"})"},
        EventCase{"AdComplete", [](Analytics& a) { a.AdComplete(false, "video"); },
                  R"({"event":"ad_complete","rewarded":false,"placement":"video"})"},
        EventCase{"AdSkip", [](Analytics& a) { a.AdSkip(true, "rewardedVideo"); },
                  R"({"event":"ad_skip","rewarded":true,"placement":"rewardedVideo"})"},
        EventCase{"StoreOpened", [](Analytics& a) { a.StoreOpened(StoreType::Soft); },
                  R"({"event":"store_opened","store_type":"soft"})"},
        EventCase{"StoreItemClick", [](Analytics& a) { a.StoreItemClick(StoreType::Soft, "StorePencil_3"); },
                  R"({"event":"store_item_click","store_type":"soft","item_id":"StorePencil_3"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Setting a key again replaces its value, even with another type, but keeps its first position: b
// starts as the int 1, ends as the float 2.5 and still comes before a.
TEST(AnalyticsParams, KeepInsertionOrderAndPlaceOnReset) {
    AnalyticsParams params;
    params.Set("b", 1);
    params.Set("a", "x");
    params.Set("b", 2.5f);
    ASSERT_EQ(params.Entries().size(), 2u);
    EXPECT_EQ(params.Entries()[0].first, "b");
    EXPECT_EQ(std::get<float>(params.Entries()[0].second), 2.5f);
    EXPECT_EQ(std::get<std::string>(*params.Find("a")), "x");
    EXPECT_EQ(params.Find("c"), nullptr);
}

struct EscapeCase {
    std::string text;
    // The expected JSON string with its surrounding quotes, since the test pastes it in as the
    // whole value.
    std::string json;
};

class AnalyticsEscaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(AnalyticsEscaping, StringsComeOutAsValidJson) {
    RecordingAnalytics analytics;
    AnalyticsParams params;
    params.Set("message", GetParam().text);
    analytics.Custom("OnNimboAdsDidError", &params);
    EXPECT_EQ(analytics.events[0].ToJson(),
              R"({"event":"custom","name":"OnNimboAdsDidError","params":{"message":)" + GetParam().json + "}}");
}

// Control characters are escaped, while valid multi-byte UTF-8 and byte 7f pass through unchanged.
// Malformed input gives one replacement character for each bad byte: the overlong pair gives two,
// the encoded surrogate three, the cut sequence two. The case with a null passes its length, 7,
// because a plain literal would end at that null.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsEscaping,
    testing::Values(EscapeCase{"plain", R"("plain")"},
                    EscapeCase{"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
                    EscapeCase{"a\nb\tc\r\b\f", R"("a\nb\tc\r\b\f")"},
                    EscapeCase{std::string("nul\0x\x01\x1f", 7), R"("nul\u0000x\u0001\u001f")"},
                    EscapeCase{"\xe5\x85\xb3\xe5\x8d\xa1 / \x7f", "\"\xe5\x85\xb3\xe5\x8d\xa1 / \x7f\""},  // 关卡 kept
                    EscapeCase{"\xf0\x9f\x90\xa6", "\"\xf0\x9f\x90\xa6\""},                                // a bird, 4 bytes
                    EscapeCase{"bad \xff end", R"("bad \ufffd end")"},
                    EscapeCase{"over\xc0\xaflong", R"("over\ufffd\ufffdlong")"},
                    EscapeCase{"surrogate\xed\xa0\x80", R"("surrogate\ufffd\ufffd\ufffd")"},
                    EscapeCase{"cut\xe5\x85", R"("cut\ufffd\ufffd")"}));

// 0.1f must print as 0.1 and not with the extra digits of its binary value, and 100.0f without a
// fraction. JSON has no NaN or infinity, so both become null.
TEST(AnalyticsFloats, ShortestFormAndNullWhenNotFinite) {
    RecordingAnalytics analytics;
    AnalyticsParams params;
    params.Set("a", 0.1f);
    params.Set("b", 100.0f);
    params.Set("c", std::numeric_limits<float>::quiet_NaN());
    params.Set("d", -std::numeric_limits<float>::infinity());
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    params.Set("e", -2147483647 - 1);
    analytics.Custom("numbers", &params);
    EXPECT_EQ(analytics.events[0].ToJson(),
              R"({"event":"custom","name":"numbers","params":{"a":0.1,"b":100,"c":null,"d":null,"e":-2147483648}})");
}

class LocalAnalyticsTest : public testing::Test {
protected:
    void SetUp() override {
        // One folder a test: ctest may run the tests of this file side by side.
        dir = std::filesystem::temp_directory_path() /
              ("inkloop-analytics-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed may have left its folder behind, and since the log is appended to,
        // old lines would upset the counts.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Opens the file anew on each call, so it sees only what the writer has already handed to the
    // system.
    std::vector<std::string> Lines() const {
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::filesystem::path dir;
};

// The inner scope destroys the first writer before the second opens the same folder, standing in
// for two runs. The newline inside the note stays escaped, so the event still takes one line.
TEST_F(LocalAnalyticsTest, AppendsOneObjectALineAcrossRuns) {
    {
        LocalAnalytics analytics;
        analytics.Custom("dropped before open");
        ASSERT_TRUE(analytics.Open(dir));
        analytics.LevelStart(1);
        AnalyticsParams params;
        params.Set("note", "two\nlines");
        analytics.Custom("restart", &params);
        EXPECT_EQ(Lines().size(), 2u);  // flushed as written
    }
    LocalAnalytics again;
    ASSERT_TRUE(again.Open(dir));
    again.AdStart(false, "video");
    EXPECT_EQ(Lines(), (std::vector<std::string>{R"({"event":"level_start","level":1})",
                                                 R"({"event":"custom","name":"restart","params":{"note":"two\nlines"}})",
                                                 R"({"event":"ad_start","rewarded":false,"placement":"video"})"}));
}

// The subfolder is never created, so opening fails. The log count is checked again after a further
// event to show that dropping it adds no second line.
TEST_F(LocalAnalyticsTest, MissingDirectoryFailsWithOneLogLineAndDropsEvents) {
    LocalAnalytics analytics;
    LogCapture log;
    EXPECT_FALSE(analytics.Open(dir / "missing"));
    EXPECT_EQ(log.Lines(), 1);
    analytics.LevelStart(1);
    EXPECT_FALSE(analytics.IsOpen());
    EXPECT_EQ(log.Lines(), 1);
}

TEST(AnalyticsDebugMode, LogsEveryEvent) {
    RecordingAnalytics analytics;
    LogCapture log;
    analytics.LevelStart(2);
    EXPECT_EQ(log.Lines(), 0);
    analytics.SetDebugMode(true);
    analytics.LevelStart(3);
    EXPECT_TRUE(log.Contains(R"(analytics {"event":"level_start","level":3})")) << log.Text();
    // Both events are recorded, the one before the switch and the one after it.
    EXPECT_EQ(analytics.events.size(), 2u);
}

}  // namespace
