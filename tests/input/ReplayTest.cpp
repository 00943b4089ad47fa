/*
 * Checks how replay text becomes timed pointer samples, and how bad text and bad files are
 * refused. Parse reads line by line: press, drag and release give one sample each, circle and
 * polyline expand into a whole stroke at 60 Hz, and a level line starts a new clock. On failure it
 * returns nothing and names the line in the error text; Load puts the file name in front and logs
 * it. Some tests change the shared ContentLimits and put the old value back, since later tests
 * read the same object.
 */
#include "platform/input/Replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/ContentLimits.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;

namespace {

// A failed parse is reported but does not end the test; the empty replay lets it go on to its own
// size checks.
Replay MustParse(std::string_view text) {
    std::string error;
    auto replay = Replay::Parse(text, &error);
    EXPECT_TRUE(replay) << error;
    return replay ? *replay : Replay{};
}

// The text mixes what a parser can trip over: tabs, a carriage return, a comment after a command,
// a leading plus and an exponent, where -3e1 is -30.
TEST(Replay, ParsesSamplesCommentsAndBlankLines) {
    const Replay replay = MustParse(
        "# a stroke\n"
        "\n"
        "0.5 press 100 200   # down\n"
        "\t0.6\tdrag 110.5 -3e1\r\n"
        "0.6 release 120 +5\n");
    const auto& s = replay.Samples();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[0].contact);
    EXPECT_EQ(s[0].time, 0.5);
    EXPECT_EQ(s[0].position, Vec2(100, 200));
    // Replay text names no device, so its samples carry the mouse's id.
    EXPECT_EQ(s[0].inputId, PointerSample::MOUSE_ID);
    EXPECT_TRUE(s[1].contact);
    EXPECT_EQ(s[1].position, Vec2(110.5f, -30.0f));
    EXPECT_FALSE(s[2].contact);
    EXPECT_EQ(s[2].position, Vec2(120, 5));
    EXPECT_EQ(replay.Duration(), 0.6);
}

struct ErrorCase {
    const char* text;
    const char* expected;  // the whole message must start with this
};

class ReplayErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReplayErrors, NameTheLine) {
    std::string error;
    EXPECT_FALSE(Replay::Parse(GetParam().text, &error));
    // Only the start is compared, so a message may go on with details; the full text is printed
    // when the check fails.
    EXPECT_EQ(error.substr(0, std::string(GetParam().expected).size()), GetParam().expected) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayErrors,
    testing::Values(ErrorCase{"0 press 1 1\nstroke 1 2\n", "line 2: unknown command 'stroke'"},
                    ErrorCase{"0 tap 1 1\n", "line 1: unknown action 'tap'"},
                    ErrorCase{"# c\n0 press 1\n", "line 2: expected 'T press|drag|release X Y'"},
                    ErrorCase{"0 press 1x 1\n", "line 1: bad number '1x' for x"},
                    ErrorCase{"0 press 1 nan\n", "line 1: bad number 'nan' for y"},
                    ErrorCase{"-1 press 1 1\n", "line 1: time -1 is negative"},
                    ErrorCase{"1 press 1 1\n\n0.5 drag 1 1\n", "line 3: time 0.5 is before the previous time"},
                    ErrorCase{"0 drag 1 1\n", "line 1: drag while the pointer is up"},
                    ErrorCase{"0 press 1 1\n0 release 1 1\n0 release 1 1\n", "line 3: release while the pointer is up"},
                    ErrorCase{"0 press 1 1\n0 press 1 1\n", "line 2: press while the pointer is already down"},
                    ErrorCase{"circle 0 1 1\n", "line 1: expected 'circle T CX CY R"},
                    ErrorCase{"circle 0 1 1 0\n", "line 1: circle radius must be positive"},
                    ErrorCase{"circle 0 1 1 5 speed=0\n", "line 1: speed must be positive"},
                    ErrorCase{"circle 0 1 1 5 turns=0\n", "line 1: turns must not be 0"},
                    ErrorCase{"circle 0 1 1 5 spin=2\n", "line 1: unknown circle option 'spin=2'"},
                    ErrorCase{"circle 0 1 1 5 speed=fast\n", "line 1: bad number 'fast' for speed"},
                    ErrorCase{"0 press 1 1\ncircle 1 1 1 5\n", "line 2: circle while the pointer is down"},
                    ErrorCase{"circle 0 100 100 50\n0.1 press 1 1\n", "line 2: time 0.1 is before the previous time"},
                    ErrorCase{"polyline 0 100 1 1\n", "line 1: expected 'polyline T V X1 Y1 X2 Y2"},
                    ErrorCase{"polyline 0 100 1 1 2\n", "line 1: expected 'polyline T V X1 Y1 X2 Y2"},
                    ErrorCase{"polyline 0 -5 1 1 2 2\n", "line 1: speed must be positive"},
                    ErrorCase{"0 press 1 1\nlevel\n", "line 2: level while the pointer is down"},
                    ErrorCase{"level 2\n", "line 1: expected 'level' alone"},
                    ErrorCase{"0 key\n", "line 1: expected 'T key NAME'"},
                    ErrorCase{"0 key ctrl+s now\n", "line 1: expected 'T key NAME'"},
                    ErrorCase{"0 key ctrl.s\n", "line 1: key name 'ctrl.s' is not a word"},
                    ErrorCase{"1 key f5\n0.5 press 1 1\n", "line 2: time 0.5 is before the previous time"},
                    // Shapes that would sample without end, or points no float can hold.
                    ErrorCase{"circle 0 540 960 1e300\n", "line 1: the stroke reaches beyond"},
                    ErrorCase{"circle 0 540 960 150 speed=1e-300\n", "line 1: the shape would take more than"},
                    ErrorCase{"circle 0 540 960 150 turns=1e300\n", "line 1: the shape would take more than"},
                    ErrorCase{"polyline 0.5 1e-300 100 100 900 900\n", "line 1: the shape would take more than"},
                    ErrorCase{"polyline 0 100 1 1 2e300 2\n", "line 1: the stroke reaches beyond"},
                    ErrorCase{"0 press 1 -3.4e38\n", "line 1: the stroke reaches beyond"}));

TEST(Replay, SampleLimitCountsTheWholeReplay) {
    const int kept = ContentLimits::Current().maxReplaySamples;
    ContentLimits::Current().maxReplaySamples = 100;
    std::string error;
    EXPECT_TRUE(Replay::Parse("circle 0 540 960 100 speed=600\n", &error)) << error;  // 66 samples
    // Each circle alone stays within 100 samples, but the two together pass it, so the error names
    // the second line.
    EXPECT_FALSE(Replay::Parse("circle 0 540 960 100 speed=600\ncircle 2 540 960 100 speed=600\n", &error));
    EXPECT_EQ(error.substr(0, 7), "line 2:") << error;
    // The limit belongs to the whole process; left at 100 it would make longer replays in other
    // tests fail.
    ContentLimits::Current().maxReplaySamples = kept;
}

TEST(Replay, LoadRefusesWhatIsNotAPlainFile) {
    const auto folder = std::filesystem::temp_directory_path() / "inkloop-replay-LoadRefusesWhatIsNotAPlainFile";
    std::filesystem::create_directories(folder);
    LogCapture log;
    EXPECT_FALSE(Replay::Load(folder));  // a folder must not read as an empty replay
    EXPECT_FALSE(Replay::Load("/dev/zero"));  // nor a device be read without end
    EXPECT_TRUE(log.Contains(folder.string() + ": not a regular file")) << log.Text();
    EXPECT_TRUE(log.Contains("/dev/zero: not a regular file")) << log.Text();
    std::filesystem::remove_all(folder);

    const auto big = std::filesystem::temp_directory_path() / "inkloop-replay-big.replay";
    // 2 << 20 is 2 MiB, twice the limit set below. The text is one long comment, so its size is
    // the only reason to refuse it. The temporary stream closes at the end of the statement, which
    // puts the file fully on disk before Load.
    std::ofstream(big) << std::string(2 << 20, '#');
    const int kept = ContentLimits::Current().maxReplayMegabytes;
    ContentLimits::Current().maxReplayMegabytes = 1;
    EXPECT_FALSE(Replay::Load(big));
    EXPECT_TRUE(log.Contains("larger than 1 MB")) << log.Text();
    ContentLimits::Current().maxReplayMegabytes = kept;
    std::filesystem::remove(big);
}

TEST(Replay, LevelLinesSplitItIntoLevelsEachOnItsOwnClock) {
    const Replay replay = MustParse("5 press 1 1\n5 release 1 1\nlevel\n1 press 2 2\n1 release 2 2\nlevel\n");
    EXPECT_EQ(replay.LevelCount(), 3);
    // LevelStart is an index into Samples, where the samples of all levels lie one after another.
    // The first level has two, so the second starts at 2.
    EXPECT_EQ(replay.LevelStart(0), 0u);
    EXPECT_EQ(replay.LevelStart(1), 2u);
    // An empty last level starts at the total number of samples, one past the last valid index.
    EXPECT_EQ(replay.LevelStart(2), 4u) << "an empty last level";
    EXPECT_EQ(replay.Samples()[2].time, 1.0) << "an earlier time than the level before is fine";
}

TEST(Replay, LoadNamesFileAndLine) {
    const auto file = std::filesystem::temp_directory_path() / "inkloop-replay-LoadNamesFileAndLine.replay";
    std::ofstream(file) << "0 press 1 1\n0.1 drag 2 2\nbogus\n";
    LogCapture log;
    EXPECT_FALSE(Replay::Load(file));
    EXPECT_TRUE(log.Contains(file.string() + ":3: unknown command 'bogus'")) << log.Text();
    // Each failed load logs exactly one line, and the missing file below brings the count to two.
    EXPECT_EQ(log.Lines(), 1);
    std::filesystem::remove(file);

    EXPECT_FALSE(Replay::Load(file));  // now missing
    EXPECT_EQ(log.Lines(), 2);
}

// Checks the shape of an expanded stroke: press first, drags 1/60 s apart
// (the last may be closer), a release at the time and place of the last drag.
void ExpectStrokeTiming(const std::vector<PointerSample>& s, double start, double duration) {
    // The indexes below need at least three samples. A failed ASSERT leaves just this helper, and
    // the calling test runs on.
    ASSERT_GE(s.size(), 3u);
    EXPECT_TRUE(s.front().contact);
    EXPECT_DOUBLE_EQ(s.front().time, start);
    EXPECT_FALSE(s.back().contact);
    EXPECT_NEAR(s.back().time, start + duration, 1e-9);
    const PointerSample& lastDrag = s[s.size() - 2];
    EXPECT_TRUE(lastDrag.contact);
    // The release repeats the last drag exactly, so these compare without a tolerance.
    EXPECT_EQ(lastDrag.time, s.back().time);
    EXPECT_EQ(lastDrag.position, s.back().position);
    // The loop stops before the release, which shares its time with the last drag and would fail
    // the check for rising times.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        EXPECT_TRUE(s[i].contact);
        EXPECT_GT(s[i].time, s[i - 1].time);
        EXPECT_LE(s[i].time - s[i - 1].time, 1.0 / 60.0 + 1e-9);
    }
}

TEST(Replay, CircleExpandsAtItsSpeedAnd60Hz) {
    // 1.05 turns of r = 200 at 1200 px/s: 1319.5 px in 1.0996 s, so 65 ticks and the end.
    const Replay replay = MustParse("circle 2 500 800 200\n");
    const auto& s = replay.Samples();
    // acos(-1) gives pi in double precision, which the tolerance of 1e-9 on the end time needs.
    const double duration = 1.05 * 2.0 * std::acos(-1.0) * 200.0 / 1200.0;
    ExpectStrokeTiming(s, 2.0, duration);
    // 1.0996 s x 60 is 65.97, so tick 65 is the last whole one and the end gets a drag of its own.
    EXPECT_EQ(s.size(), 1u + 65u + 1u + 1u);  // press, ticks 1..65, the end drag, release
    EXPECT_NEAR(s[0].position.x, 700.0f, 1e-3);
    EXPECT_NEAR(s[0].position.y, 800.0f, 1e-3);
    // Counter-clockwise on screen: the first step goes up (y smaller).
    EXPECT_LT(s[1].position.y, 800.0f);
    // The bound leaves out the end drag, which follows tick 65 by less than a full period, and the
    // release, which does not move at all.
    for (std::size_t i = 1; i + 2 < s.size(); ++i) {
        EXPECT_NEAR(Vec2::Distance(s[i].position, Vec2(500, 800)), 200.0f, 1e-2);
        EXPECT_NEAR(s[i].time - s[i - 1].time, 1.0 / 60.0, 1e-9);
        // A chord of an arc of 20 px.
        EXPECT_NEAR(Vec2::Distance(s[i].position, s[i - 1].position), 20.0f, 0.02f);
    }
    // The end is 0.05 turn past the start.
    const float endAngle = 1.05f * 2.0f * PI;
    // Screen y grows downwards, so the sine is subtracted. The end lies 18 degrees past the start,
    // at about 690,738.
    EXPECT_NEAR(s.back().position.x, 500.0f + 200.0f * std::cos(endAngle), 1e-2);
    EXPECT_NEAR(s.back().position.y, 800.0f - 200.0f * std::sin(endAngle), 1e-2);
}

TEST(Replay, CircleOptionsSetSpeedTurnsAndStart) {
    // A negative number of turns runs clockwise, and start_deg=90 begins at the top, where y is
    // 800 - 100 = 700.
    const Replay replay = MustParse("circle 0 500 800 100 speed=600 turns=-0.5 start_deg=90\n");
    const auto& s = replay.Samples();
    ExpectStrokeTiming(s, 0.0, 0.5 * 2.0 * std::acos(-1.0) * 100.0 / 600.0);
    EXPECT_NEAR(s[0].position.x, 500.0f, 1e-3);  // top of the circle
    EXPECT_NEAR(s[0].position.y, 700.0f, 1e-3);
    EXPECT_GT(s[1].position.x, 500.0f);  // clockwise on screen: from the top towards the right
    EXPECT_NEAR(s.back().position.x, 500.0f, 1e-2);  // half a turn: the bottom
    EXPECT_NEAR(s.back().position.y, 900.0f, 1e-2);
    // 600 px/s at 60 Hz is an arc of 10 px a tick; the straight distance is a little shorter,
    // which the tolerance covers.
    EXPECT_NEAR(Vec2::Distance(s[1].position, s[2].position), 10.0f, 0.02f);
}

TEST(Replay, ShiftMovesEverySampleAndKeepsTimeAndContact) {
    Replay replay = MustParse("0.5 press 100 200\n0.6 drag 110 210\n0.7 release 120 220\n");
    // The offsets are added as they are, with no scaling or clamping: 100 + 9.6 = 109.6 and 200 -
    // 19.2 = 180.8.
    replay.Shift(9.6f, -19.2f);
    const auto& s = replay.Samples();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].position, Vec2(109.6f, 180.8f));
    EXPECT_EQ(s[2].position, Vec2(129.6f, 200.8f));
    EXPECT_TRUE(s[1].contact);
    EXPECT_FALSE(s[2].contact);
    EXPECT_EQ(s[1].time, 0.6);
}

TEST(Replay, PolylineKeepsItsCornersAndSpeed) {
    // 300 px right then 150 px down at 600 px/s: the corner at 0.5 s, the end at 0.75 s.
    const Replay replay = MustParse("polyline 1 600 100 100 400 100 400 250\n1.75 press 0 0\n2 release 0 0\n");
    const auto& all = replay.Samples();
    // 0.75 s is exactly 45 ticks, so the last tick and the end fall together and must give one
    // drag, not two.
    ASSERT_EQ(all.size(), 1u + 45u + 1u + 2u);  // press, 44 ticks, the end drag, release; then 2 lines
    // The two plain lines are cut off, as the timing check expects a single stroke. Their press at
    // 1.75 s shows that a line may start at the very time the stroke ends.
    const std::vector<PointerSample> s(all.begin(), all.end() - 2);
    ExpectStrokeTiming(s, 1.0, 0.75);
    EXPECT_EQ(s[0].position, Vec2(100, 100));
    EXPECT_NEAR(s[30].time, 1.5, 1e-9);  // tick 30 is the corner
    EXPECT_NEAR(s[30].position.x, 400.0f, 1e-3);
    EXPECT_NEAR(s[30].position.y, 100.0f, 1e-3);
    EXPECT_NEAR(s[10].position.x, 200.0f, 1e-3);  // 10 px a tick
    // Ten ticks after the corner the pointer is 100 px further down: 100 + 100 = 200.
    EXPECT_NEAR(s[40].position.y, 200.0f, 1e-3);
    // The end is compared exactly: it must be the point as written, without rounding from the
    // steps before it.
    EXPECT_EQ(s.back().position, Vec2(400, 250));
}

TEST(Replay, PolylineCornerBetweenTicksGetsItsOwnSample) {
    // The corner, 110 px along at 1000 px/s, comes at 0.11 s: between ticks 6 and 7.
    const Replay replay = MustParse("polyline 0 1000 0 0 110 0 110 50\n");
    const auto& s = replay.Samples();
    // 160 px at 1000 px/s take 0.16 s. The extra corner sample makes two gaps shorter than a tick,
    // which the helper allows.
    ExpectStrokeTiming(s, 0.0, 0.16);
    bool cornerSeen = false;
    // The corner is looked for by its time, so the test does not depend on its index among the
    // ticks.
    for (const auto& sample : s) {
        if (std::fabs(sample.time - 0.11) < 1e-9) {
            cornerSeen = true;
            EXPECT_NEAR(sample.position.x, 110.0f, 1e-3);
            EXPECT_NEAR(sample.position.y, 0.0f, 1e-3);
        }
    }
    // Without this flag the test would pass when no sample lies at the corner, as the checks in
    // the loop would not run.
    EXPECT_TRUE(cornerSeen);
}

}  // namespace
