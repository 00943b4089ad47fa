#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace inkloop::platform {

// A program run beside this one: started directly with its words (no shell,
// so nothing in them is ever read as a command), its standard input from
// /dev/null, its standard output to a file or /dev/null, its errors to
// /dev/null. Polled, never waited for, so a frame loop goes on meanwhile.
// A child still running when this goes is ended.
class ChildProcess final {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The running program's own file, to start another copy of it ("inkloop"
    // on the search path when the system cannot say).
    [[nodiscard]] static std::filesystem::path ThisProgram();

    // words[0] is the program's path. False when it cannot start (or one runs).
    [[nodiscard]] bool Start(const std::vector<std::string>& words, const std::filesystem::path& output = {});
    [[nodiscard]] bool IsRunning() const { return child > 0; }
    // Nothing while it runs; then its exit status (-1 when a signal ended it).
    [[nodiscard]] std::optional<int> Poll();
    // Waits for the running child's end (tools and tests that must have the answer now).
    [[nodiscard]] int Wait();
    void Stop();

private:
    pid_t child = -1;
};

}  // namespace inkloop::platform
