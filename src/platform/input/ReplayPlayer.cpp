#include "platform/input/ReplayPlayer.h"

#include <cassert>

#include "platform/input/PointerSource.h"

namespace inkloop::platform {

ReplayPlayer::ReplayPlayer(Replay replayToPlay, PointerSource& pointerSource,
                           std::function<double()> secondsSinceLevelStart)
    : replay(std::move(replayToPlay)), source(pointerSource), clock(std::move(secondsSinceLevelStart)) {
    assert(clock);
    source.AddFeeder(this);
}

ReplayPlayer::~ReplayPlayer() { source.RemoveFeeder(this); }

void ReplayPlayer::SetScreenSize(float width, float height) {
    scaleX = width / Replay::SCREEN_WIDTH;
    scaleY = height / Replay::SCREEN_HEIGHT;
}

void ReplayPlayer::Restart() {
    next = replay.LevelStart(level);
    nextKey = 0;  // the level's keys again: those of earlier levels are skipped as they come
}

void ReplayPlayer::NextLevel() {
    if (level + 1 < replay.LevelCount()) {
        ++level;
        next = replay.LevelStart(level);
    }
}

void ReplayPlayer::FeedPointer(PointerSource& target) {
    const double now = clock();
    const auto& samples = replay.Samples();
    const std::size_t end = replay.LevelStart(level + 1);
    const auto& keys = replay.Keys();
    bool fedSample = false;
    while (true) {
        // A key written before the next sample comes first; keys of levels left behind are dropped.
        while (nextKey < keys.size() && keys[nextKey].level < level) {
            ++nextKey;
        }
        if (nextKey < keys.size() && keys[nextKey].level == level && keys[nextKey].beforeSample <= next &&
            keys[nextKey].time <= now + TIME_SLACK) {
            if (fedSample) {
                break;  // the source hands out this frame's samples after us: the key waits a frame
            }
            if (keyHandler) {
                keyHandler(keys[nextKey].name);
            }
            ++nextKey;
            continue;
        }
        if (next >= end || samples[next].time > now + TIME_SLACK) {
            break;
        }
        PointerSample sample = samples[next];
        sample.position = {sample.position.x * scaleX, sample.position.y * scaleY};
        target.Feed(PointerKind::Mouse, sample);
        fedSample = true;
        ++next;
    }
}

}  // namespace inkloop::platform
