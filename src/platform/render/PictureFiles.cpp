/*
 * Maps picture names to files through one process-wide map, built on first use inside a function
 * so that code running before main can already register. Registering a name again replaces its
 * file, and forgetting an unknown name does nothing.
 */
#include "platform/render/PictureFiles.h"

#include <map>

namespace inkloop::platform {

namespace {
std::map<std::string, std::filesystem::path, std::less<>>& Files() {
    static std::map<std::string, std::filesystem::path, std::less<>> files;
    return files;
}
}  // namespace

void PictureFiles::Register(std::string name, std::filesystem::path file) { Files()[std::move(name)] = std::move(file); }

void PictureFiles::Forget(std::string_view name) {
    if (auto it = Files().find(name); it != Files().end()) {
        Files().erase(it);
    }
}

std::optional<std::filesystem::path> PictureFiles::Find(std::string_view name) {
    if (auto it = Files().find(name); it != Files().end()) {
        return it->second;
    }
    return std::nullopt;
}

}  // namespace inkloop::platform
