#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/core/Math.h"
#include "platform/input/PointerListener.h"

namespace inkloop::platform {

class PointerSource;

// Writes what the pointer does as a replay ("T press|drag|release X Y", see
// Replay.h) while it lives: times from the clock it is given (seconds since the
// level start), positions scaled back to the 1080 x 1920 replay screen. Numbers
// are written in their shortest exact form so that a headless recording plays
// back on the same frames. Every line is flushed: a killed run keeps its file.
class ReplayRecorder final : public PointerListener {
public:
    ReplayRecorder(PointerSource& source, std::function<double()> secondsSinceLevelStart);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Creates or truncates the file; false (with a log line) when it cannot.
    [[nodiscard]] bool Open(const std::filesystem::path& file);
    void Close();
    [[nodiscard]] bool IsOpen() const { return out != nullptr; }

    // Screen size in pixels of the samples being recorded.
    void SetScreenSize(float width, float height);
    // The part of the screen the replay's 1080 x 1920 spans (a play column in
    // a wide window): its top-left corner and size in pixels.
    void SetScreenArea(Vec2 origin, float width, float height);

    void OnPointerPress(const PointerSample& sample) override { Write("press", sample); }
    void OnPointerDrag(const PointerSample& sample) override { Write("drag", sample); }
    void OnPointerRelease(const PointerSample& sample) override { Write("release", sample); }

private:
    void Write(const char* action, const PointerSample& sample);

    PointerSource& source;
    std::function<double()> clock;
    std::filesystem::path path;
    std::FILE* out = nullptr;
    Vec2 areaOrigin;
    float toReplayX = 1.0f;
    float toReplayY = 1.0f;
};

}  // namespace inkloop::platform
