#pragma once

#include <filesystem>
#include <string_view>

namespace inkloop::platform {

// A folder of its own below the system's temporary folder, made at once and
// removed with all it holds when this goes: a headless run's throw-away data,
// an editor session's scratch files. Path() is empty when none could be made.
class ScratchFolder final {
public:
    // The folder is named prefix-XXXXXX.
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace inkloop::platform
