#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

#include "ui/ThumbnailRenderer.h"

namespace inkloop {

// Makes a level's picture with the game itself: the given game binary runs
// headless with the offscreen renderer, the level alone on a small screen,
// and saves its first frame. The program and its words are given directly
// (no shell); its output goes nowhere. The picture is written beside the
// file and renamed into place, so a render cut short leaves no half picture.
class ProcessThumbnailRenderer final : public ThumbnailRenderer {
public:
    ProcessThumbnailRenderer(std::filesystem::path program, std::filesystem::path resources, int levelCount);
    ~ProcessThumbnailRenderer() override;

    [[nodiscard]] bool Start(int realLevel, const std::filesystem::path& file) override;
    [[nodiscard]] std::optional<bool> Poll() override;

    static constexpr int WIDTH = 270;
    static constexpr int HEIGHT = 480;

private:
    std::filesystem::path program;
    std::filesystem::path resources;
    int levelCount;
    pid_t child = -1;
    std::filesystem::path partFile;
    std::filesystem::path finalFile;
};

}  // namespace inkloop
