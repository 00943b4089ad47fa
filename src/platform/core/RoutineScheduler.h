#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Routine.h"

namespace inkloop::platform {

class Time;

using RoutineId = std::uint64_t;

// Keeps the suspended routines of one scene and resumes them at their point of
// the frame. A routine stopped while it runs is destroyed as soon as it
// suspends, never under its own feet.
class RoutineScheduler final {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Files a started routine; returns 0 when it already ran to its end.
    RoutineId Start(Routine routine, const void* owner, const Time& time);
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    [[nodiscard]] bool IsRunning(RoutineId id) const;
    [[nodiscard]] int Count(const void* owner) const;

    // Frame phases: time waits, next-frame and condition waits; then end-of-frame waits.
    void ResumeTimed(const Time& time);
    void ResumeEndOfFrame(const Time& time);
    void Clear();

private:
    struct Entry {
        RoutineId id = 0;
        Routine::Handle handle;
        const void* owner = nullptr;
        WaitKind kind = WaitKind::None;
        double wakeAt = 0.0;
        long frameFiled = 0;
        bool stopRequested = false;
    };

    void File(Entry& entry, const Time& time);
    [[nodiscard]] bool IsDue(const Entry& entry, const Time& time, bool endOfFramePass) const;
    void ResumePass(const Time& time, bool endOfFramePass);
    void Resume(std::size_t index, const Time& time);
    void Compact();

    std::vector<Entry> entries;
    RoutineId nextId = 1;
    RoutineId runningId = 0;
    int passDepth = 0;
};

}  // namespace inkloop::platform
