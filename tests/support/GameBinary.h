#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// The game executable run as a player or CI runs it: what it printed on
// standard output and its exit code.
struct GameRun {
    std::string output;
    int exitCode = -1;
};

// The log (standard error) is dropped, or kept after the output when asked.
// An environment prefix ("NAME=value ...") is set for this run alone.
inline GameRun RunGame(const std::string& arguments, bool withLog = false, const std::string& environment = "") {
    const std::string command = (environment.empty() ? "" : environment + " ") + std::string(INKLOOP_BINARY) + " " +
                                arguments + (withLog ? " 2>&1" : " 2>/dev/null");
    GameRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            run.output += buffer.data();
        }
        const int status = pclose(pipe);
        // A death by a signal (an abort, a segfault) reads as -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}
