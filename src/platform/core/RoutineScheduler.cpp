/*
 * Stores suspended coroutines as entries, each with an owner and a wake condition, and resumes the
 * due ones in two passes per frame. After each resume the new wait is read from the promise and
 * filed again, until the body ends or is stopped. Stopping clears an entry's handle but leaves the
 * entry in place, so indexes stay valid during a pass; Compact removes the empty ones once no pass
 * is running.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace inkloop::platform {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Routine routine, const void* owner, const Time& time) {
    Routine::Handle handle = routine.Release();
    // The scheduler owns the frame from here on, so one that has already finished must be
    // destroyed by hand.
    if (!handle) {
        return 0;
    }
    if (handle.done()) {
        handle.destroy();
        return 0;
    }
    Entry entry;
    entry.id = nextId++;
    entry.handle = handle;
    entry.owner = owner;
    File(entry, time);
    entries.push_back(std::move(entry));
    return entries.back().id;
}

void RoutineScheduler::File(Entry& entry, const Time& time) {
    const WaitRequest& wait = entry.handle.promise().wait;
    entry.kind = wait.kind;
    entry.frameFiled = time.FrameCount();
    switch (wait.kind) {
        // The wait becomes an absolute time: 2.5 seconds filed at 10.0 wakes at 12.5. It counts
        // from the moment of filing, so a late frame delays the waits that follow it.
        case WaitKind::Seconds: entry.wakeAt = time.TimeSinceStart() + wait.seconds; break;
        case WaitKind::RealSeconds: entry.wakeAt = time.RealTimeSinceStartup() + wait.seconds; break;
        default: entry.wakeAt = 0.0; break;
    }
}

bool RoutineScheduler::IsDue(const Entry& entry, const Time& time, bool endOfFramePass) const {
    if (!entry.handle || entry.stopRequested) {
        return false;
    }
    if (endOfFramePass) {
        // The filing frame is not tested here, so a routine that begins this wait during the frame
        // resumes at the end of the same frame.
        return entry.kind == WaitKind::EndOfFrame;
    }
    // A wait filed in this frame resumes at the earliest in the next one.
    if (entry.frameFiled >= time.FrameCount()) {
        return false;
    }
    switch (entry.kind) {
        // The slack keeps rounding in the summed time from costing a wait one more frame.
        case WaitKind::Seconds: return time.TimeSinceStart() >= entry.wakeAt - 1e-9;
        case WaitKind::RealSeconds: return time.RealTimeSinceStartup() >= entry.wakeAt - 1e-9;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until: {
            const auto& condition = entry.handle.promise().wait.until;
            // An empty condition counts as met, since calling an empty std::function would throw.
            return !condition || condition();
        }
        default: return false;
    }
}

void RoutineScheduler::ResumeTimed(const Time& time) { ResumePass(time, false); }

void RoutineScheduler::ResumeEndOfFrame(const Time& time) { ResumePass(time, true); }

void RoutineScheduler::ResumePass(const Time& time, bool endOfFramePass) {
    ++passDepth;
    // Routines filed during the pass wait for the next one: only the entries
    // that exist now are looked at.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (IsDue(entries[i], time, endOfFramePass)) {
            Resume(i, time);
        }
    }
    --passDepth;
    if (passDepth == 0) {
        Compact();
    }
}

void RoutineScheduler::Resume(std::size_t index, const Time& time) {
    // The id and handle are copied out because the body may start routines, and a growing vector
    // would invalidate a reference to the entry.
    const RoutineId id = entries[index].id;
    Routine::Handle handle = entries[index].handle;
    // Restored after the resume, so a pass nested inside a routine does not lose track of the
    // outer one.
    const RoutineId outer = runningId;
    runningId = id;
    handle.resume();
    runningId = outer;
    // The body may have started routines (entries grew) or stopped this one.
    Entry& entry = entries[index];
    if (entry.stopRequested || handle.done()) {
        // A finished body stays suspended at its final point, so its frame is not freed until this
        // call.
        handle.destroy();
        entry.handle = nullptr;
        return;
    }
    File(entry, time);
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& entry : entries) {
        if (entry.id != id || !entry.handle) {
            continue;
        }
        // Destroying a coroutine that is not suspended is undefined, so the running one is only
        // marked and Resume destroys it at its next suspension. An unknown or already ended id
        // changes nothing.
        if (id == runningId) {
            entry.stopRequested = true;
        } else {
            entry.handle.destroy();
            entry.handle = nullptr;
        }
        return;
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    for (Entry& entry : entries) {
        if (entry.owner == owner && entry.handle) {
            if (entry.id == runningId) {
                entry.stopRequested = true;
            } else {
                entry.handle.destroy();
                entry.handle = nullptr;
            }
        }
    }
    // During a pass the entries must keep their positions, so the cleanup is left to the end of
    // the outermost pass.
    if (passDepth == 0) {
        Compact();
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries.begin(), entries.end(), [id](const Entry& entry) {
        return entry.id == id && entry.handle && !entry.stopRequested;
    });
}

int RoutineScheduler::Count(const void* owner) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [owner](const Entry& entry) {
        return entry.owner == owner && entry.handle && !entry.stopRequested;
    }));
}

void RoutineScheduler::Compact() {
    std::erase_if(entries, [](const Entry& entry) { return !entry.handle; });
}

void RoutineScheduler::Clear() {
    for (Entry& entry : entries) {
        if (entry.handle && entry.id != runningId) {
            entry.handle.destroy();
        }
        entry.handle = nullptr;
    }
    entries.clear();
}

}  // namespace inkloop::platform
