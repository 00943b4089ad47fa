#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The numbers of the shipped levels, resources/Levels/N.xml, in order; other
// files in the folder are not levels. Empty when the folder cannot be read.
inline std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources" / "Levels";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".xml" && !stem.empty() &&
            std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            levels.push_back(std::stoi(stem));
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}
