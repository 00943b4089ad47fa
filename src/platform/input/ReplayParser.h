#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Replay.h"

namespace inkloop::platform {

// Reads the replay text format (documented in Replay.h) line by line, keeping
// the pointer state and the last time so that each fault names its line.
class ReplayParser final {
public:
    [[nodiscard]] std::optional<Replay> Parse(std::string_view text, std::string* error);

private:
    bool ParseLine(const std::vector<std::string_view>& fields);
    bool ParseSample(const std::vector<std::string_view>& fields);
    bool ParseCircle(const std::vector<std::string_view>& fields);
    bool ParsePolyline(const std::vector<std::string_view>& fields);
    bool ParseKey(const std::vector<std::string_view>& fields);
    bool ParseLevel(const std::vector<std::string_view>& fields);
    bool Number(std::string_view field, const char* what, double& out);
    bool StartTime(std::string_view field, double& out);
    bool Fail(std::string message);
    // Coordinates (and a shape's reach around them) stay within Replay::MAX_COORDINATE.
    bool OnCanvas(double x, double y, double reach);
    void Add(bool contact, double time, double x, double y);
    // Press at the path's start, drags at 60 Hz and at every corner, release at
    // the end; fails when that would pass the sample limit.
    bool AddStroke(double start, double duration, const std::vector<double>& cornerTimes,
                   const std::function<void(double, double&, double&)>& at);

    Replay replay;
    std::string problem;
    double lastTime = 0.0;
    bool pressed = false;
};

}  // namespace inkloop::platform
