#include "game/ProcessThumbnailRenderer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <vector>

extern char** environ;

namespace inkloop {

namespace fs = std::filesystem;

ProcessThumbnailRenderer::ProcessThumbnailRenderer(fs::path binary, fs::path content, int files)
    : program(std::move(binary)), resources(std::move(content)), levelCount(files) {}

ProcessThumbnailRenderer::~ProcessThumbnailRenderer() {
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        std::error_code error;
        fs::remove(partFile, error);
    }
}

bool ProcessThumbnailRenderer::Start(int realLevel, const fs::path& file) {
    if (child > 0 || realLevel < 1) {
        return false;
    }
    finalFile = file;
    partFile = fs::path(file).replace_extension(".part.png");
    // A display level past the level files that plays this file: not one of
    // the first levels, whose tip is shown from the start.
    const int displayLevel = realLevel + levelCount;
    std::vector<std::string> words = {program.string(), "--headless", "--world-only",
                                      "--level", std::to_string(displayLevel),
                                      "--resources", resources.string(),
                                      "--screen", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT),
                                      "--ads", "never", "--max-seconds", "0.02",
                                      "--screenshot", partFile.string()};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return false;
    }
    child = pid;
    return true;
}

std::optional<bool> ProcessThumbnailRenderer::Poll() {
    if (child <= 0) {
        return false;
    }
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == 0) {
        return std::nullopt;
    }
    child = -1;
    // A headless run that reaches its time limit reports "timeout" with exit 0.
    const bool exited = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code error;
    if (exited) {
        fs::rename(partFile, finalFile, error);
    }
    if (!exited || error) {
        fs::remove(partFile, error);
        return false;
    }
    return true;
}

}  // namespace inkloop
