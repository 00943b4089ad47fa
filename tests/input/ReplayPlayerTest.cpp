/*
 * Plays replay text through a ReplayPlayer into a PointerSource, with a clock that each test moves
 * by hand. The player is tied to the source from its construction: each OnInput lets it feed what
 * has come due, and the source delivers that in the same call. Levels are played one at a time,
 * and NextLevel moves on to the following one. Keys take another path, to a handler, but keep
 * their place among the samples.
 */
#include "platform/input/ReplayPlayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/PointerSource.h"

using namespace inkloop::platform;

namespace {

struct Heard final : PointerListener {
    struct Note {
        char kind;
        double time;
        Vec2 position;
        int frame;
    };
    std::vector<Note> notes;
    // The test sets this before each OnInput, so a note tells which call delivered it and not just
    // which time the sample carries.
    int frame = 0;
    void OnPointerPress(const PointerSample& s) override { notes.push_back({'p', s.time, s.position, frame}); }
    void OnPointerDrag(const PointerSample& s) override { notes.push_back({'d', s.time, s.position, frame}); }
    void OnPointerRelease(const PointerSample& s) override { notes.push_back({'r', s.time, s.position, frame}); }
};

Replay MustParse(std::string_view text) {
    std::string error;
    auto replay = Replay::Parse(text, &error);
    EXPECT_TRUE(replay) << error;
    return *replay;
}

TEST(ReplayPlayer, FeedsEachSampleInTheFrameItsTimeComes) {
    PointerSource source;
    Heard heard;
    source.AddListener(&heard);
    // The clock adds up frame periods, as a real frame loop does, so it drifts
    // a little below k / 60; the slack keeps samples on their frame.
    double clock = 0.0;
    ReplayPlayer player(MustParse("0.1 press 10 10\n0.1 drag 12 10\n0.25 drag 20 20\n0.5 release 30 30\n"), source,
                        [&] { return clock; });
    for (int frame = 0; frame <= 40; ++frame) {
        heard.frame = frame;
        source.OnInput();
        // The clock moves after OnInput, so frame k sees k added periods and frame 0 sees zero.
        // Frame 6 thus comes at about 0.1 s, when both the press and the first drag are due.
        clock += 1.0 / 60.0;
    }
    ASSERT_EQ(heard.notes.size(), 4u);
    EXPECT_EQ(heard.notes[0].kind, 'p');
    EXPECT_EQ(heard.notes[0].frame, 6);  // 0.1 s = 6 / 60
    EXPECT_EQ(heard.notes[1].kind, 'd');
    EXPECT_EQ(heard.notes[1].frame, 6);
    EXPECT_EQ(heard.notes[2].frame, 15);  // 0.25 s = 15 / 60
    EXPECT_EQ(heard.notes[3].kind, 'r');
    EXPECT_EQ(heard.notes[3].frame, 30);
    // The sample keeps the time written in the replay; the summed clock would not be exactly 0.5.
    EXPECT_EQ(heard.notes[3].time, 0.5);
    EXPECT_TRUE(player.Finished());
    EXPECT_FALSE(source.IsPressed());
}

TEST(ReplayPlayer, SampleBetweenFramesWaitsForTheNextFrame) {
    PointerSource source;
    Heard heard;
    source.AddListener(&heard);
    double clock = 0.0;
    ReplayPlayer player(MustParse("0.11 press 1 1\n"), source, [&] { return clock; });
    for (int frame = 0; frame <= 10; ++frame) {
        heard.frame = frame;
        // Dividing instead of adding keeps the clock free of drift. Frame 6 is at 0.1 s, 0.01 s
        // too early, so the slack must be smaller than that.
        clock = frame / 60.0;
        source.OnInput();
    }
    ASSERT_EQ(heard.notes.size(), 1u);
    EXPECT_EQ(heard.notes[0].frame, 7);  // 0.1167 s is the first frame at or after 0.11 s
    EXPECT_EQ(player.FedCount(), 1u);
}

TEST(ReplayPlayer, ScalesToTheScreenAndRestarts) {
    PointerSource source;
    Heard heard;
    source.AddListener(&heard);
    double clock = 1.0;
    ReplayPlayer player(MustParse("0 press 1080 960\n0 release 540 1920\n"), source, [&] { return clock; });
    // Replay positions are written for a screen of 1080 x 1920. Half that size halves them, so
    // 1080,960 becomes 540,480.
    player.SetScreenSize(540, 960);
    source.OnInput();
    ASSERT_EQ(heard.notes.size(), 2u);
    EXPECT_EQ(heard.notes[0].position, Vec2(540, 480));
    EXPECT_EQ(heard.notes[1].position, Vec2(270, 960));

    player.Restart();
    EXPECT_FALSE(player.Finished());
    // The clock has not moved since the restart, yet both samples are due again, because their
    // time is 0.
    source.OnInput();
    EXPECT_EQ(heard.notes.size(), 4u);
}

TEST(ReplayPlayer, PlaysOneLevelAtATimeAndLeavesTheRestOfALevelWhenMovedOn) {
    PointerSource source;
    Heard heard;
    source.AddListener(&heard);
    double clock = 10.0;  // long after every time in the replay
    ReplayPlayer player(MustParse("1 press 1 1\n1 release 1 1\n9 press 3 3\n9 release 3 3\nlevel\n0.5 press 2 2\n"), source,
                        [&] { return clock; });
    EXPECT_EQ(player.LevelCount(), 2);
    // At 1 s the first two samples are due and those at 9 s are not, which leaves a rest for
    // NextLevel to drop.
    clock = 1.0;
    source.OnInput();
    ASSERT_EQ(heard.notes.size(), 2u) << "the next level's press waits, whatever its time";
    player.NextLevel();  // the first level's samples at 9 s are dropped
    // Times start afresh in each level, so the clock goes back as well: it has to give the time
    // within the level being played.
    clock = 0.5;
    source.OnInput();
    ASSERT_EQ(heard.notes.size(), 3u);
    EXPECT_EQ(heard.notes[2].position, Vec2(2, 2));
    EXPECT_EQ(player.Level(), 1);
    EXPECT_TRUE(player.Finished());
}

// Keys come at their time and in their place among the samples, level by level.
TEST(ReplayPlayer, KeysComeInTheirPlaceAmongTheSamples) {
    PointerSource source;
    std::vector<std::string> order;
    struct Order final : PointerListener {
        std::vector<std::string>& order;
        explicit Order(std::vector<std::string>& o) : order(o) {}
        void OnPointerPress(const PointerSample&) override { order.push_back("press"); }
        void OnPointerDrag(const PointerSample&) override { order.push_back("drag"); }
        void OnPointerRelease(const PointerSample&) override { order.push_back("release"); }
    } listener(order);
    source.AddListener(&listener);
    double clock = 0.0;
    ReplayPlayer player(MustParse("0 key g\n0 press 1 1\n0 key shift\n0.5 release 1 1\n1 key ctrl+s\n"
                                  "level\n0 key f5\n"),
                        source, [&] { return clock; });
    player.SetKeyHandler([&](const std::string& key) { order.push_back("key " + key); });
    // Three entries are due at time 0, but only two come out. The key after the press is held
    // back, as handling it in this call could put it ahead of a press that is still to be
    // delivered.
    source.OnInput();
    EXPECT_EQ(order, (std::vector<std::string>{"key g", "press"}));
    source.OnInput();
    EXPECT_EQ(order.back(), "key shift") << "a key after a sample comes a frame later, still after it";
    clock = 1.0;
    // Two calls are needed again: the first delivers the release, the second the key that follows
    // it.
    source.OnInput();
    source.OnInput();
    EXPECT_EQ(order, (std::vector<std::string>{"key g", "press", "key shift", "release", "key ctrl+s"}))
        << "the next level's key waits for it";
    // A level that holds only a key still counts as something left to play.
    EXPECT_FALSE(player.Finished());
    player.NextLevel();
    clock = 0.0;
    source.OnInput();
    EXPECT_EQ(order.back(), "key f5");
    EXPECT_TRUE(player.Finished());
}

TEST(ReplayPlayer, StopsFeedingWhenDestroyed) {
    PointerSource source;
    Heard heard;
    source.AddListener(&heard);
    double clock = 0.0;
    {
        // The inner scope ends the player's life before the source's. Its press at 1 s is not due
        // in the first OnInput but would be at 2 s, so a player still attached would be heard.
        ReplayPlayer player(MustParse("1 press 1 1\n"), source, [&] { return clock; });
        source.OnInput();
    }
    clock = 2.0;
    source.OnInput();  // the player is gone: nothing is fed, nothing dangles
    EXPECT_TRUE(heard.notes.empty());
}

}  // namespace
