#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace inkloop::platform {

enum class WaitKind { None, Seconds, RealSeconds, EndOfFrame, NextFrame, Until };

// What a suspended routine waits for; recorded by the awaiter in the promise
// and read by the scheduler after every resume.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> until;
};

// A timed routine: a C++20 coroutine owned by a behaviour. Calling the routine
// function runs its body at once up to its first wait (the body never suspends
// initially); handing the Routine to Behaviour::StartRoutine files it with the
// scene's scheduler. A Routine dropped without being started destroys its frame.
class Routine final {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    [[nodiscard]] bool Done() const { return !handle || handle.done(); }
    // Hands the frame over to the scheduler.
    [[nodiscard]] Handle Release() { return std::exchange(handle, nullptr); }

private:
    explicit Routine(Handle h) : handle(h) {}
    void Destroy() {
        if (handle) {
            handle.destroy();
            handle = nullptr;
        }
    }
    Handle handle;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time.
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {{WaitKind::Seconds, seconds, {}}}; }
// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) { return {{WaitKind::RealSeconds, seconds, {}}}; }
// Resumes after this frame has been rendered.
inline detail::WaitAwaiter WaitEndOfFrame() { return {{WaitKind::EndOfFrame, 0.0, {}}}; }
// Resumes in the next frame, with the other time waits.
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0.0, {}}}; }
// Resumes at the first frame (after this one) in which the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0.0, std::move(condition)}};
}

}  // namespace inkloop::platform
