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
    while (next < end && samples[next].time <= now + TIME_SLACK) {
        PointerSample sample = samples[next];
        sample.position = {sample.position.x * scaleX, sample.position.y * scaleY};
        target.Feed(PointerKind::Mouse, sample);
        ++next;
    }
}

}  // namespace inkloop::platform
