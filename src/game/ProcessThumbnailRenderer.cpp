/*
 * Builds the command line of a headless game run, starts it as a child process and moves its
 * screenshot into place once it has ended well. Start and StartFile differ only in the words that
 * name the level; both go through StartWith. One child runs at a time, and partFile and finalFile
 * belong to it, so they change only while none is running. After a start, Poll is called until it
 * gives a value.
 */
#include "game/ProcessThumbnailRenderer.h"

#include <system_error>

namespace inkloop {

namespace fs = std::filesystem;

ProcessThumbnailRenderer::ProcessThumbnailRenderer(fs::path binary, fs::path content, int files)
    : program(std::move(binary)), resources(std::move(content)), levelCount(files) {}

ProcessThumbnailRenderer::~ProcessThumbnailRenderer() {
    // Stopped before the removal, as a child still at work could write the picture again.
    if (child.IsRunning()) {
        child.Stop();
        std::error_code error;
        fs::remove(partFile, error);
    }
}

// Real levels count from 1. With 100 level files, real level 7 is asked for as display level 107.
bool ProcessThumbnailRenderer::Start(int realLevel, const fs::path& file) {
    if (realLevel < 1) {
        return false;
    }
    // A display level past the level files that plays this file: not one of
    // the first levels, whose tip is shown from the start.
    return StartWith({"--level", std::to_string(realLevel + levelCount)}, file);
}

bool ProcessThumbnailRenderer::StartFile(const fs::path& levelFile, const fs::path& file) {
    return StartWith({"--level-file", levelFile.string()}, file);
}

bool ProcessThumbnailRenderer::StartWith(std::vector<std::string> level, const fs::path& file) {
    if (child.IsRunning()) {
        return false;
    }
    finalFile = file;
    // "7.png" gives "7.part.png", so the unfinished picture still ends in ".png".
    partFile = fs::path(file).replace_extension(".part.png");
    std::vector<std::string> words = {program.string(), "--headless", "--world-only"};
    words.insert(words.end(), level.begin(), level.end());
    const std::vector<std::string> rest = {"--resources", resources.string(),
                                           "--screen", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT),
                                           "--ads", "never", "--max-seconds", "0.02",
                                           "--screenshot", partFile.string()};
    words.insert(words.end(), rest.begin(), rest.end());
    return child.Start(words);
}

std::optional<bool> ProcessThumbnailRenderer::Poll() {
    // Without a child the answer is false, not empty: empty means only that a render is still
    // running.
    if (!child.IsRunning()) {
        return false;
    }
    const std::optional<int> exit = child.Poll();
    if (!exit) {
        return std::nullopt;
    }
    // A headless run that reaches its time limit reports "timeout" with exit 0.
    const bool exited = *exit == 0;
    std::error_code error;
    // If the child ended with 0 but left no picture, the rename fails and the render counts as
    // failed.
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
