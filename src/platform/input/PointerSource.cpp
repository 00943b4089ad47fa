/*
 * Queues pointer samples from SDL events and from feeders, then turns them into press, drag and
 * release calls once per input phase. HandleSdlEvent and Feed only append to the queue; OnInput
 * lets the feeders add theirs, passes each sample to Classify, and Classify tells the listeners
 * through Notify. Positions become window pixels when an event is queued, so SetWindowSize affects
 * later events and leaves queued samples alone. The pressed state, the owning id and the position
 * change in Classify, not when a sample is queued.
 */
#include "platform/input/PointerSource.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace inkloop::platform {

namespace {
// The search keeps the list free of duplicates, so an item registered twice is still called once
// per round. Order of registration is order of calling.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    assert(item != nullptr);
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

// Removing an item that is not in the list does nothing, and the others keep their order.
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// SDL finger ids are 64-bit; ours are non-negative ints so that they never
// collide with the mouse and pen ids.
int TouchId(SDL_FingerID finger) { return static_cast<int>(static_cast<std::uint64_t>(finger) & 0x7fffffffu); }
}  // namespace

void PointerSource::AddListener(PointerListener* listener) { AddOnce(listeners, listener); }
void PointerSource::RemoveListener(PointerListener* listener) { Remove(listeners, listener); }
void PointerSource::AddFeeder(PointerFeeder* feeder) { AddOnce(feeders, feeder); }
void PointerSource::RemoveFeeder(PointerFeeder* feeder) { Remove(feeders, feeder); }

void PointerSource::Feed(PointerKind kind, const PointerSample& sample) {
    PointerSample queued = sample;
    if (kind == PointerKind::Mouse) {
        queued.inputId = PointerSample::MOUSE_ID;
    } else if (kind == PointerKind::Pen) {
        queued.inputId = PointerSample::PEN_ID;
    }
    // A negative touch id could equal MOUSE_ID or PEN_ID, and Classify tells devices apart by this
    // id alone.
    assert(kind != PointerKind::Touch || queued.inputId >= 0);
    queue.push_back(queued);
}

void PointerSource::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    assert(windowWidth > 0 && windowHeight > 0 && pixelWidth > 0 && pixelHeight > 0);
    // With a 540 x 960 window backed by 1080 x 1920 pixels the scale is 2, so a mouse x of 100
    // becomes 200, while a finger at x 0.25 becomes 270.
    windowScale = {static_cast<float>(pixelWidth) / static_cast<float>(windowWidth),
                   static_cast<float>(pixelHeight) / static_cast<float>(windowHeight)};
    pixelSize = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
}

// With a clock set, the stamp is the moment the event is handled, not the moment SDL recorded it.
// Otherwise 1500 ms becomes 1.5 s.
double PointerSource::StampFor(unsigned sdlTimestampMs) const {
    return clock ? clock() : sdlTimestampMs / 1000.0;
}

void PointerSource::HandleSdlEvent(const SDL_Event& event) {
    PointerSample sample;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Other buttons are dropped here, so a right button going up in the middle of a
            // left-button stroke does not release it.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return;
            }
            sample.contact = event.type == SDL_MOUSEBUTTONDOWN;
            sample.position = {event.button.x * windowScale.x, event.button.y * windowScale.y};
            sample.time = StampFor(event.button.timestamp);
            Feed(PointerKind::Mouse, sample);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            // Motion without the left button is queued as no contact: a hover while the pointer is
            // up, a release if the mouse owns it.
            sample.contact = (event.motion.state & SDL_BUTTON_LMASK) != 0;
            sample.position = {event.motion.x * windowScale.x, event.motion.y * windowScale.y};
            sample.time = StampFor(event.motion.timestamp);
            Feed(PointerKind::Mouse, sample);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return;
            }
            sample.contact = event.type != SDL_FINGERUP;
            sample.inputId = TouchId(event.tfinger.fingerId);
            sample.position = {event.tfinger.x * pixelSize.x, event.tfinger.y * pixelSize.y};
            sample.time = StampFor(event.tfinger.timestamp);
            Feed(PointerKind::Touch, sample);
            return;
        default:
            return;
    }
}

void PointerSource::OnInput() {
    // Feeders may remove themselves while feeding (a replay that ends).
    const std::vector<PointerFeeder*> feedersNow = feeders;
    for (PointerFeeder* feeder : feedersNow) {
        // An earlier feeder may have removed this one, and a removed feeder may already be gone.
        if (std::find(feeders.begin(), feeders.end(), feeder) != feeders.end()) {
            feeder->FeedPointer(*this);
        }
    }
    // A listener may feed more samples; they are handled in this same pass.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // Copied because a listener that feeds a sample can make the queue reallocate, which would
        // leave a reference dangling.
        const PointerSample sample = queue[i];
        Classify(sample);
    }
    queue.clear();
}

// State is updated before Notify, so a listener that asks IsPressed or Position sees the state
// after the sample. If finger 5 owns the pointer, finger 7 going down or up changes nothing, not
// even the position.
void PointerSource::Classify(const PointerSample& sample) {
    if (!pressed) {
        position = sample.position;
        if (sample.contact) {
            pressed = true;
            activeId = sample.inputId;
            Notify(Notice::Press, sample);
        }
        return;
    }
    if (sample.inputId != activeId) {
        return;
    }
    position = sample.position;
    if (sample.contact) {
        Notify(Notice::Drag, sample);
    } else {
        pressed = false;
        Notify(Notice::Release, sample);
    }
}

void PointerSource::Notify(Notice notice, const PointerSample& sample) {
    // Listeners may add or remove listeners from inside a notification; one
    // removed during this round hears nothing more of it.
    const std::vector<PointerListener*> listenersNow = listeners;
    for (PointerListener* listener : listenersNow) {
        // The search compares pointers without dereferencing them, so a listener destroyed after
        // removing itself is not touched. One added during the round is missing from the copy and
        // first hears the next notice.
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
            continue;
        }
        switch (notice) {
            case Notice::Press: listener->OnPointerPress(sample); break;
            case Notice::Drag: listener->OnPointerDrag(sample); break;
            case Notice::Release: listener->OnPointerRelease(sample); break;
        }
    }
}

}  // namespace inkloop::platform
