#pragma once

namespace inkloop::platform {

class PointerSource;

// Something that produces samples on a clock (a replay): asked for the samples
// that are due at the start of every input phase, before they are delivered,
// so they reach listeners in the same frame.
class PointerFeeder {
public:
    virtual ~PointerFeeder() = default;
    virtual void FeedPointer(PointerSource& source) = 0;
};

}  // namespace inkloop::platform
