#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace inkloop::platform {

// Pictures that are not content but files the program made (a PNG it keeps in
// its data folder): code registers a picture name for a file, and an image
// or sprite naming it draws that file. Content can only name what code put
// here, so a content file never reaches an arbitrary path.
class PictureFiles final {
public:
    PictureFiles() = delete;

    static void Register(std::string name, std::filesystem::path file);
    static void Forget(std::string_view name);
    [[nodiscard]] static std::optional<std::filesystem::path> Find(std::string_view name);
};

}  // namespace inkloop::platform
