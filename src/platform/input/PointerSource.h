#pragma once

#include <functional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/PointerFeeder.h"
#include "platform/input/PointerListener.h"
#include "platform/input/PointerSample.h"

union SDL_Event;

namespace inkloop::platform {

// Mouse, pen and touch merged into one pointer. Samples (SDL events handed over
// by the application, or samples fed by a replay or a test) are queued and
// classified in OnInput, the first step of the frame, in arrival order:
//   contact while up            -> press, the pointer is down and owned by that input id;
//   contact from the owner      -> drag;
//   no contact from the owner   -> release;
//   no contact while up         -> hover: only the position moves.
// Anything from another input id while the pointer is down (a second finger,
// the mouse during a touch) is ignored. Listeners and feeders are not owned.
class PointerSource final : public EngineSystem {
public:
    void AddListener(PointerListener* listener);
    void RemoveListener(PointerListener* listener);
    void AddFeeder(PointerFeeder* feeder);
    void RemoveFeeder(PointerFeeder* feeder);

    // Queues a sample. For Mouse and Pen the input id is set from the kind; a
    // touch keeps the sample's id.
    void Feed(PointerKind kind, const PointerSample& sample);
    // Queues the pointer part of an SDL event (left mouse button, motion,
    // fingers); other events are ignored. Mouse events that SDL synthesises from
    // touches, and touches synthesised from the mouse, are dropped as duplicates.
    void HandleSdlEvent(const SDL_Event& event);

    // Window size in SDL window coordinates and in pixels: mouse coordinates are
    // scaled by their ratio, normalised touch coordinates by the pixel size.
    void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Stamps SDL samples; without a clock they carry SDL's own time stamp.
    void SetClock(std::function<double()> now) { clock = std::move(now); }

    [[nodiscard]] bool IsPressed() const { return pressed; }
    [[nodiscard]] Vec2 Position() const { return position; }
    // The input id that owns the pointer while it is down.
    [[nodiscard]] int ActiveInputId() const { return activeId; }

    void OnInput() override;

private:
    enum class Notice { Press, Drag, Release };

    void Classify(const PointerSample& sample);
    void Notify(Notice notice, const PointerSample& sample);
    [[nodiscard]] double StampFor(unsigned sdlTimestampMs) const;

    std::vector<PointerListener*> listeners;
    std::vector<PointerFeeder*> feeders;
    std::vector<PointerSample> queue;
    std::function<double()> clock;
    Vec2 windowScale{1.0f, 1.0f};
    Vec2 pixelSize{1080.0f, 1920.0f};
    Vec2 position;
    bool pressed = false;
    int activeId = PointerSample::MOUSE_ID;
};

}  // namespace inkloop::platform
