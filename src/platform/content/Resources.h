#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkloop::platform {

// The content folder. Resources are named by relative "/"-separated paths
// without extension ("Levels/3", "Prefabs/Obstacles/Box"). A name that would
// leave the root (".." parts, an absolute path, a backslash, a NUL), or that a
// symbolic link inside the folder takes outside it, is refused with a log
// line and treated as absent; listings leave such files out.
class Resources final {
public:
    explicit Resources(std::filesystem::path root);

    [[nodiscard]] const std::filesystem::path& Root() const { return root; }

    // True when the name is a well-formed path inside the root.
    [[nodiscard]] static bool IsSafeName(std::string_view name);
    // The file for a name with one of the extensions (".xml", ".png", ...), tried in order.
    [[nodiscard]] std::optional<std::filesystem::path> Find(std::string_view name,
                                                            const std::vector<std::string>& extensions) const;
    [[nodiscard]] std::optional<std::string> ReadText(std::string_view name, std::string_view extension = ".xml") const;
    // Names (with folder, without extension) of the files directly in a folder,
    // sorted; only those with the extension (".xml") when one is given.
    [[nodiscard]] std::vector<std::string> List(std::string_view folder, std::string_view extension = {}) const;
    // Every file name below a folder, recursively, sorted.
    [[nodiscard]] std::vector<std::string> ListRecursive(std::string_view folder) const;

    // The process-wide content folder; set once at start-up.
    static void SetShared(std::shared_ptr<Resources> resources);
    [[nodiscard]] static Resources* Shared();

private:
    [[nodiscard]] std::optional<std::filesystem::path> Confined(std::string_view name) const;
    [[nodiscard]] bool ResolvesInside(const std::filesystem::path& path) const;

    std::filesystem::path root;
    std::filesystem::path realRoot;  // with every symbolic link resolved
};

}  // namespace inkloop::platform
