#pragma once

#include "platform/core/Math.h"

namespace inkloop {

// The rest rule of lines and loose bodies: a body is at rest when two timed
// samples in a row show a squared speed below `speedSqrBelow` and the second
// also a move of at most `distanceAtMost` since the sample before. Each owner
// keeps its flags under the game's own names; the rule updates them.
struct RestRule {
    struct Flags {
        bool& isStopped;
        bool& isLastStopped;
        bool& isPosStopped;
        platform::Vec3& lastPos;
    };

    float speedSqrBelow = 0.0f;   // (units/s)^2
    float distanceAtMost = 0.0f;  // units between two samples

    void Sample(float speedSqr, platform::Vec3 position, Flags flags) const {
        const float distance = platform::Vec3::Distance(position, flags.lastPos);
        flags.isPosStopped = distance <= distanceAtMost;
        flags.isStopped = speedSqr < speedSqrBelow && flags.isPosStopped && flags.isLastStopped;
        flags.isLastStopped = speedSqr < speedSqrBelow;
        flags.lastPos = position;
    }
};

}  // namespace inkloop
