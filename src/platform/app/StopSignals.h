#pragma once

#include <csignal>

namespace inkloop::platform {

// Turns SIGTERM and SIGINT into a stop request that a loop polls, for runs that
// never read SDL's event queue (the headless runner): SDL would otherwise catch
// both signals and leave a quit event nobody asks for, and the run could only be
// ended with SIGKILL. Made before SDL starts, so SDL leaves the handlers alone
// (it only installs its own over the default action).
//
// A signal the run was started with ignored (SIGINT of a background job) stays
// ignored; both are unblocked, so a stop sent by a launcher that blocked them
// still arrives. One at a time; the previous handlers and mask come back when
// it goes.
class StopSignals final {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, 0 while none has.
    [[nodiscard]] int Received() const;

private:
    struct sigaction previousTerm {};
    struct sigaction previousInt {};
    sigset_t previousMask{};
};

}  // namespace inkloop::platform
