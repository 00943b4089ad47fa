/*
 * Turns pointer events into lines of replay text. The constructor subscribes to the source, and
 * press, drag and release all end in Write, which drops events while no file is open.
 */
#include "platform/input/ReplayRecorder.h"

#include <cassert>
#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/PointerSource.h"
#include "platform/input/Replay.h"

namespace inkloop::platform {

namespace {
template <class T>
std::string Shortest(T value) {
    char buffer[64];
    // Shortest form that reads back to the same value, whatever the locale; a double needs at most
    // 24 characters.
    auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
    assert(status == std::errc());
    return std::string(buffer, end);
}
}  // namespace

ReplayRecorder::ReplayRecorder(PointerSource& pointerSource, std::function<double()> secondsSinceLevelStart)
    : source(pointerSource), clock(std::move(secondsSinceLevelStart)) {
    assert(clock);
    source.AddListener(this);
}

ReplayRecorder::~ReplayRecorder() {
    source.RemoveListener(this);
    Close();
}

bool ReplayRecorder::Open(const std::filesystem::path& file) {
    std::FILE* opened = std::fopen(file.c_str(), "w");
    if (opened == nullptr) {
        Log::Error("cannot write replay " + file.string());
        return false;
    }
    // The old file is closed only now, so a failed Open leaves a running recording untouched.
    Close();
    out = opened;
    path = file;
    std::fputs("# inkloop replay: T press|drag|release X Y (seconds since the level start, 1080x1920 pixels)\n", out);
    std::fflush(out);
    return true;
}

void ReplayRecorder::Close() {
    if (out != nullptr) {
        std::fclose(out);
        out = nullptr;
    }
}

void ReplayRecorder::SetScreenSize(float width, float height) {
    assert(width > 0.0f && height > 0.0f);
    // A 540 pixel width gives 1080 / 540 = 2. The area origin keeps its earlier value.
    toReplayX = Replay::SCREEN_WIDTH / width;
    toReplayY = Replay::SCREEN_HEIGHT / height;
}

void ReplayRecorder::SetScreenArea(Vec2 origin, float width, float height) {
    SetScreenSize(width, height);
    areaOrigin = origin;
}

void ReplayRecorder::Write(const char* action, const PointerSample& sample) {
    if (out == nullptr) {
        return;
    }
    // Time is the clock's at writing, not the sample's own. Positions outside the area are not
    // clamped.
    const std::string line = Shortest(clock()) + " " + action + " " +
                             Shortest((sample.position.x - areaOrigin.x) * toReplayX) + " " +
                             Shortest((sample.position.y - areaOrigin.y) * toReplayY) + "\n";
    // A full disk may show only at the flush, so both results count.
    if (std::fputs(line.c_str(), out) < 0 || std::fflush(out) != 0) {
        Log::Error("cannot write replay " + path.string() + "; recording stops");
        Close();
    }
}

}  // namespace inkloop::platform
