#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ChildProcess.h"
#include "ui/ThumbnailRenderer.h"

namespace inkloop {

// Makes a level's picture with the game itself: the given game binary runs
// headless with the offscreen renderer, the level alone on a small screen,
// and saves its first frame (of a level of the content, or of a player's
// level file). The program and its words are given directly (no shell); its
// output goes nowhere. The picture is written beside the
// file and renamed into place, so a render cut short leaves no half picture.
class ProcessThumbnailRenderer final : public ThumbnailRenderer {
public:
    ProcessThumbnailRenderer(std::filesystem::path program, std::filesystem::path resources, int levelCount);
    ~ProcessThumbnailRenderer() override;

    [[nodiscard]] bool Start(int realLevel, const std::filesystem::path& file) override;
    [[nodiscard]] bool StartFile(const std::filesystem::path& levelFile, const std::filesystem::path& file) override;
    [[nodiscard]] std::optional<bool> Poll() override;

    static constexpr int WIDTH = 270;
    static constexpr int HEIGHT = 480;

private:
    // Runs the game on the level the words name, its screenshot into file.
    bool StartWith(std::vector<std::string> level, const std::filesystem::path& file);

    std::filesystem::path program;
    std::filesystem::path resources;
    int levelCount;
    platform::ChildProcess child;
    std::filesystem::path partFile;
    std::filesystem::path finalFile;
};

}  // namespace inkloop
