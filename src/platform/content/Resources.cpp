/*
 * Finds, reads and lists files of the content folder by name. Each lookup passes two gates:
 * Confined checks the name's text and joins it to the root, then ResolvesInside checks where the
 * path really leads once links are followed. ReadText builds on Find, and both listings apply the
 * same gates to the folder and to each file in it.
 */
#include "platform/content/Resources.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/Log.h"

namespace inkloop::platform {

namespace fs = std::filesystem;

namespace {
// A static inside the function is built on first use, so it does not depend on the order in which
// other files' globals are set up.
std::shared_ptr<Resources>& SharedResources() {
    static std::shared_ptr<Resources> shared;
    return shared;
}
}  // namespace

Resources::Resources(fs::path rootPath) : root(std::move(rootPath)) {
    std::error_code error;
    // Made absolute first, because weakly_canonical leaves a path relative when no part of it
    // exists.
    realRoot = fs::weakly_canonical(fs::absolute(root, error), error);
}

// The name's text stays inside the root, but a symbolic link on the way may
// not: the resolved path must still lie below the resolved root.
bool Resources::ResolvesInside(const fs::path& path) const {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    // Compares whole path parts, not characters: with the root /data/content, the path
    // /data/content2/x differs at the last root part and is outside, though its text begins the
    // same.
    const auto [rootEnd, pathAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end();
}

void Resources::SetShared(std::shared_ptr<Resources> resources) { SharedResources() = std::move(resources); }

// Null until SetShared has been called. The pointer is borrowed: a later SetShared may destroy the
// object behind it.
Resources* Resources::Shared() { return SharedResources().get(); }

bool Resources::IsSafeName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        return false;
    }
    // Joining an absolute path to the root with "/" would drop the root altogether.
    if (!name.empty() && name.front() == '/') {
        return false;
    }
    if (name.size() >= 2 && name[1] == ':') {
        return false;  // a drive letter
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // Only a whole part counts, so "a..b" passes, while "a/../b" is refused even though it
        // would stay inside.
        if (part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Confined(std::string_view name) const {
    if (!IsSafeName(name)) {
        std::string printable(name.substr(0, name.find('\0')));
        Log::Warning("resource name refused (it would leave the content folder): '" + printable + "'");
        return std::nullopt;
    }
    return root / fs::path(std::string(name));
}

std::optional<fs::path> Resources::Find(std::string_view name, const std::vector<std::string>& extensions) const {
    auto base = Confined(name);
    if (!base) {
        return std::nullopt;
    }
    std::error_code error;
    for (const std::string& extension : extensions) {
        fs::path candidate = *base;
        // Appends to the name and replaces nothing: "Box.v2" with ".png" becomes "Box.v2.png".
        candidate += extension;
        if (fs::is_regular_file(candidate, error)) {
            if (!ResolvesInside(candidate)) {
                Log::Warning("resource " + std::string(name) + " refused: a link takes it outside the content folder");
                // Ends the search; later extensions are not tried.
                return std::nullopt;
            }
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view name, std::string_view extension) const {
    auto file = Find(name, {std::string(extension)});
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Warning("cannot read " + file->string());
        return std::nullopt;
    }
    // An empty file gives an empty string, which callers can tell from the nullopt of an absent
    // one.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) const {
    std::vector<std::string> names;
    auto directory = Confined(folder);
    std::error_code error;
    if (!directory || !fs::is_directory(*directory, error)) {
        return names;
    }
    if (!ResolvesInside(*directory)) {
        return names;
    }
    for (const auto& entry : fs::directory_iterator(*directory, error)) {
        if (entry.is_regular_file(error) && (extension.empty() || entry.path().extension() == extension) &&
            ResolvesInside(entry.path())) {
            // The extension is cut off so that the name can go back into Find. With no extension
            // filter, Box.png and Box.xml both appear as "Box".
            names.push_back(std::string(folder) + "/" + entry.path().stem().string());
        }
    }
    // Directory order is unspecified. The sort is by text, so "Levels/10" comes before "Levels/2".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Resources::ListRecursive(std::string_view folder) const {
    std::vector<std::string> files;
    auto directory = Confined(folder);
    std::error_code error;
    if (!directory || !fs::is_directory(*directory, error)) {
        return files;
    }
    if (!ResolvesInside(*directory)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(*directory, error)) {
        if (entry.is_regular_file(error) && ResolvesInside(entry.path())) {
            // Unlike List, keeps the extension, and names the file from the root with "/" on every
            // platform.
            files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace inkloop::platform
