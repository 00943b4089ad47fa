#pragma once

#include <filesystem>
#include <optional>

namespace inkloop {

// Makes the picture of a level file (a PNG): the game runs itself headless
// with the offscreen renderer; tests bring their own. One render at a time.
class ThumbnailRenderer {
public:
    virtual ~ThumbnailRenderer() = default;
    // Starts writing the picture of the real level to file; false when it cannot start.
    [[nodiscard]] virtual bool Start(int realLevel, const std::filesystem::path& file) = 0;
    // Starts writing the picture of a player's level file; false when it cannot start.
    [[nodiscard]] virtual bool StartFile(const std::filesystem::path& levelFile, const std::filesystem::path& file) {
        return false;
    }
    // Nothing while the render started last still runs; then whether it wrote its file.
    [[nodiscard]] virtual std::optional<bool> Poll() = 0;
};

}  // namespace inkloop
