#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/PointerSample.h"

namespace inkloop::platform {

// A scripted pointer: the samples of a level's play, in time order. Times are
// seconds since the level start; positions are pixels of a 1080 x 1920 screen,
// origin top-left, y down. Every sample is a mouse sample.
//
// Text format, one command a line; '#' starts a comment that runs to the end of
// the line; blank lines are skipped; fields are separated by spaces or tabs:
//
//   T press X Y          the pointer goes down at (X, Y)
//   T drag X Y           it moves while down
//   T release X Y        it goes up
//   circle T CX CY R [speed=V] [turns=N] [start_deg=A]
//       A stroke around the circle of centre (CX, CY) and radius R: press at
//       angle A (degrees, default 0, measured from +x towards the top of the
//       screen), drags along the arc, release at the end. N turns (default
//       1.05, so the stroke closes on itself); a negative N turns clockwise on
//       screen. Speed V in pixels a second along the arc (default 1200).
//   polyline T V X1 Y1 X2 Y2 [Xn Yn ...]
//       A stroke through the points at V pixels a second: press at the first
//       point, drags, release at the last point.
//   T key NAME
//       A key pressed at T, NAME a word of letters, digits, '+', '-' and '_'
//       ("f5", "ctrl+s"); what a key does is the program's (a replay of
//       play has none; a scripted editor session does).
//   level
//       What follows is played in the next level, its times counted from
//       that level's start (so one replay can play several levels in a row).
//       The pointer must be up.
//
// Shapes are sampled at 60 Hz: a drag every 1/60 s after T, one at every
// corner of a polyline, and one exactly at the end, where the release comes at
// the same time. Times never go back; a press needs the pointer up, drag and
// release need it down, and a shape needs it up. A file may end with the pointer
// down. Numbers are decimal (a leading sign and an exponent are allowed).
// Coordinates stay within MAX_COORDINATE, and the samples of a whole replay
// within ContentLimits::maxReplaySamples (Load also bounds the file's size).
// A key of a replay: its time, its name, the level it is in (0-based) and
// the sample it comes before.
struct ReplayKey {
    double time = 0.0;
    std::string name;
    int level = 0;
    std::size_t beforeSample = 0;
};

class Replay final {
public:
    static constexpr float SCREEN_WIDTH = 1080.0f;
    static constexpr float SCREEN_HEIGHT = 1920.0f;
    static constexpr double SAMPLE_RATE = 60.0;
    static constexpr double DEFAULT_CIRCLE_SPEED = 1200.0;
    static constexpr double DEFAULT_CIRCLE_TURNS = 1.05;
    // Farthest a coordinate may lie from the screen's corner, in pixels; far
    // beyond any screen, near enough that a float keeps sub-pixel precision.
    static constexpr double MAX_COORDINATE = 1.0e6;

    // On failure fills error with "line N: what is wrong".
    [[nodiscard]] static std::optional<Replay> Parse(std::string_view text, std::string* error = nullptr);
    // Reads and parses a file; a failure logs one line "file:N: what is wrong".
    [[nodiscard]] static std::optional<Replay> Load(const std::filesystem::path& file);

    [[nodiscard]] const std::vector<PointerSample>& Samples() const { return samples; }
    [[nodiscard]] const std::vector<ReplayKey>& Keys() const { return keys; }
    // Moves every sample by (dx, dy) replay pixels: the same play drawn a
    // little to one side, to show that a solution does not win by a hair.
    void Shift(float dx, float dy);
    // Levels the replay plays: one more than its "level" lines.
    [[nodiscard]] int LevelCount() const { return static_cast<int>(levelStarts.size()) + 1; }
    // Index of the first sample of level n (0-based); the sample count past the last level.
    [[nodiscard]] std::size_t LevelStart(int level) const;
    // Time of the last sample; 0 for an empty replay.
    [[nodiscard]] double Duration() const { return samples.empty() ? 0.0 : samples.back().time; }

private:
    friend class ReplayParser;
    std::vector<PointerSample> samples;
    std::vector<ReplayKey> keys;
    // First sample of each level after the first.
    std::vector<std::size_t> levelStarts;
};

}  // namespace inkloop::platform
