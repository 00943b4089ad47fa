/*
 * Records what a PointerSource delivers and reads the written file back as a Replay. The recorder
 * listens during OnInput, takes the time from its own clock and maps the screen, or a part of it,
 * to the replay's 1080 x 1920. Each file is read only after the recorder has gone out of scope,
 * when its writing is finished.
 */
#include "platform/input/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/input/PointerSource.h"
#include "platform/input/Replay.h"

using namespace inkloop::platform;

namespace {

PointerSample Sample(bool contact, float x, float y) {
    PointerSample s;
    s.contact = contact;
    s.inputId = 0;  // a touch; the mouse and pen ids are set from the kind
    s.position = {x, y};
    return s;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplayRecorder, WritesWhatThePointerDidAsAReplayThatReadsBackExactly) {
    const auto file = std::filesystem::temp_directory_path() / "inkloop-recorder.replay";
    PointerSource source;
    double clock = 0.0;
    {
        ReplayRecorder recorder(source, [&] { return clock; });
        recorder.SetScreenSize(540, 960);  // recorded at half size: written at 1080 x 1920
        ASSERT_TRUE(recorder.Open(file));
        source.Feed(PointerKind::Mouse, Sample(false, 5, 5));  // hover: not recorded
        // Doubling gives 200.5 and 400, which a float holds exactly, so the positions can be
        // compared without a tolerance.
        source.Feed(PointerKind::Touch, Sample(true, 100.25f, 200));
        // The clock is set after Feed and before OnInput: the recorded time is that of delivery,
        // not of feeding.
        clock = 7.0 / 60.0;
        source.OnInput();
        source.Feed(PointerKind::Touch, Sample(true, 101, 202.5f));
        // A drag and a release at one place in one frame stay two samples, and both get the time
        // 8/60.
        source.Feed(PointerKind::Touch, Sample(false, 101, 202.5f));
        clock = 8.0 / 60.0;
        source.OnInput();
    }
    std::string error;
    auto replay = Replay::Parse(ReadAll(file), &error);
    ASSERT_TRUE(replay) << error;
    const auto& s = replay->Samples();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].time, 7.0 / 60.0);  // shortest exact form: the same double comes back
    EXPECT_EQ(s[0].position, Vec2(200.5f, 400.0f));
    EXPECT_TRUE(s[1].contact);
    EXPECT_EQ(s[2].time, 8.0 / 60.0);
    EXPECT_FALSE(s[2].contact);
    EXPECT_EQ(s[2].position, Vec2(202.0f, 405.0f));
    std::filesystem::remove(file);
}

// A wide window plays in a column: the column's pixels are the replay's 1080 x 1920.
TEST(ReplayRecorder, AScreenAreaIsWhatTheReplaySpans) {
    // The process id in the name keeps test processes that run side by side from writing to the
    // same file.
    const auto file =
        std::filesystem::temp_directory_path() / ("inkloop-recorder-area-" + std::to_string(::getpid()) + ".replay");
    PointerSource source;
    {
        ReplayRecorder recorder(source, [] { return 0.5; });
        recorder.SetScreenArea({420.0f, 0.0f}, 540.0f, 960.0f);  // a 1380 x 960 window's column
        ASSERT_TRUE(recorder.Open(file));
        source.Feed(PointerKind::Mouse, Sample(true, 420.0f, 0.0f));
        // The area's corner is taken off before scaling: (690 - 420) x 1080 / 540 = 540, and 480 x
        // 1920 / 960 = 960.
        source.Feed(PointerKind::Mouse, Sample(false, 690.0f, 480.0f));
        source.OnInput();
    }
    auto replay = Replay::Load(file);
    ASSERT_TRUE(replay);
    ASSERT_EQ(replay->Samples().size(), 2u);
    EXPECT_EQ(replay->Samples()[0].position, Vec2(0.0f, 0.0f));
    EXPECT_EQ(replay->Samples()[1].position, Vec2(540.0f, 960.0f));
    std::filesystem::remove(file);
}

TEST(ReplayRecorder, UnwritableFileFailsWithOneLogLine) {
    PointerSource source;
    ReplayRecorder recorder(source, [] { return 0.0; });
    LogCapture log;
    // The folder does not exist and Open does not create it, so the file cannot be made.
    EXPECT_FALSE(recorder.Open(std::filesystem::temp_directory_path() / "no-such-dir-inkloop" / "x.replay"));
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_FALSE(recorder.IsOpen());
    source.Feed(PointerKind::Mouse, Sample(true, 1, 1));
    source.OnInput();  // nothing to write to: no crash, no more log
    EXPECT_EQ(log.Lines(), 1);
}

}  // namespace
