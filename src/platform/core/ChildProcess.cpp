/*
 * Starts one child program at a time and collects its exit status. A positive child id means a
 * process not yet collected; Poll, Wait and Stop reset it to -1, after which Start may be used
 * again.
 */
#include "platform/core/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace inkloop::platform {

std::filesystem::path ChildProcess::ThisProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("inkloop") : self;
}

namespace {

// An exit with code 3 gives 3; an end by signal gives -1, the same answer as when there is no
// child.
int ExitOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& words, const std::filesystem::path& output) {
    if (child > 0 || words.empty()) {
        return false;
    }
    // posix_spawn wants mutable char pointers, so argv points into these copies, which must live
    // until the call returns. The list has to end with a null pointer.
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string outputPath = output.empty() ? std::string("/dev/null") : output.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, copies.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return false;
    }
    child = pid;
    return true;
}

std::optional<int> ChildProcess::Poll() {
    if (child <= 0) {
        return -1;
    }
    int status = 0;
    // WNOHANG returns 0 while the child still runs. Once it has ended, its status is handed out
    // once, and a later Poll gives -1.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == 0) {
        return std::nullopt;
    }
    child = -1;
    return done > 0 ? ExitOf(status) : -1;
}

int ChildProcess::Wait() {
    if (child <= 0) {
        return -1;
    }
    int status = 0;
    const pid_t done = waitpid(child, &status, 0);
    child = -1;
    return done > 0 ? ExitOf(status) : -1;
}

void ChildProcess::Stop() {
    if (child > 0) {
        kill(child, SIGTERM);
        // Blocks until the child has ended, so that it is collected and does not linger as a
        // zombie.
        waitpid(child, nullptr, 0);
        child = -1;
    }
}

}  // namespace inkloop::platform
