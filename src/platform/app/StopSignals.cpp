/*
 * The handler does nothing but store the signal number in a file-level flag, which Received()
 * passes to the polling loop. The constructor saves the old handlers and mask before changing
 * them, and the destructor puts them back.
 */
#include "platform/app/StopSignals.h"

#include <cassert>

namespace inkloop::platform {

namespace {

volatile std::sig_atomic_t received = 0;
bool installed = false;

extern "C" void OnStopSignal(int signal) { received = signal; }

void Catch(int signal, struct sigaction& previous) {
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
    assert(!installed && "one StopSignals at a time");
    installed = true;
    received = 0;
    Catch(SIGTERM, previousTerm);
    Catch(SIGINT, previousInt);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    // Unblocking comes last because a signal already pending is delivered here: without our
    // handler in place it would meet the default action and end the process.
    sigprocmask(SIG_UNBLOCK, &stops, &previousMask);
}

StopSignals::~StopSignals() {
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    installed = false;
}

int StopSignals::Received() const { return received; }

}  // namespace inkloop::platform
