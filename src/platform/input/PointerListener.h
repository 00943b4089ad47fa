#pragma once

#include "platform/input/PointerSample.h"

namespace inkloop::platform {

// Hears the one merged pointer. Registered with PointerSource::AddListener,
// which does not own it: a listener removes itself before it goes.
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void OnPointerPress(const PointerSample& sample) {}
    virtual void OnPointerDrag(const PointerSample& sample) {}
    virtual void OnPointerRelease(const PointerSample& sample) {}
};

}  // namespace inkloop::platform
