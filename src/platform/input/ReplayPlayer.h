#pragma once

#include <cstddef>
#include <functional>

#include "platform/input/PointerFeeder.h"
#include "platform/input/Replay.h"

namespace inkloop::platform {

class PointerSource;

// Feeds a replay into a pointer source by time: at every input phase, each
// sample of the current level whose time has come (time <= clock(), the
// seconds since the level start) is fed, in order, and reaches the listeners
// in that same frame. A replay of several levels goes on to the next when
// told (NextLevel). Registers itself with the source for as long as it lives.
class ReplayPlayer final : public PointerFeeder {
public:
    // A sample is due this much before its exact time, so that a sample at
    // k / 60 s is not pushed a frame late by rounding of the clock.
    static constexpr double TIME_SLACK = 1e-6;

    ReplayPlayer(Replay replay, PointerSource& source, std::function<double()> secondsSinceLevelStart);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Screen size in pixels: replay positions (1080 x 1920) are scaled to it per axis.
    void SetScreenSize(float width, float height);
    // Plays the current level again from its first sample (a level that starts again).
    void Restart();
    // Leaves what is left of the current level and plays the next one's samples.
    void NextLevel();
    [[nodiscard]] int Level() const { return level; }
    [[nodiscard]] int LevelCount() const { return replay.LevelCount(); }

    // Hears the replay's keys at their time, in their order with the samples:
    // the source hands out the samples fed in a frame after the feeders have
    // run, so a key that follows a sample of this frame waits for the next one.
    void SetKeyHandler(std::function<void(const std::string&)> handler) { keyHandler = std::move(handler); }

    [[nodiscard]] bool Finished() const {
        return next >= replay.Samples().size() && nextKey >= replay.Keys().size();
    }
    [[nodiscard]] std::size_t FedCount() const { return next; }

    void FeedPointer(PointerSource& source) override;

private:
    Replay replay;
    PointerSource& source;
    std::function<double()> clock;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::function<void(const std::string&)> keyHandler;
    std::size_t next = 0;
    std::size_t nextKey = 0;
    int level = 0;
};

}  // namespace inkloop::platform
