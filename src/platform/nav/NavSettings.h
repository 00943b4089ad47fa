#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/NavBounds.h"

namespace inkloop::platform {

// How the walking graph is laid out and which collider layers block it. The game's
// settings file names the layers; the engine only carries the names along.
struct NavSettings {
    float nodeSpacing = 0.1f;
    // How far the graph reaches beyond the visible world on every side.
    float margin = 1.0f;
    // How far from a point its nearest walkable node may lie; a point further from
    // every walkable node has none, so a spot deep inside a wall connects nowhere.
    float maxNearestDistance = 1.0f;
    std::vector<std::string> navMask;

    // Reads the settings file. A missing file gives `defaults` and one log line; a
    // defective one, or one with a value out of range, gives nothing, with the reason
    // in error for the caller to report against the file. An element or attribute
    // left out of the file keeps its value from `defaults`.
    [[nodiscard]] static std::optional<NavSettings> Load(const std::filesystem::path& file,
                                                         const NavSettings& defaults, std::string& error);
    [[nodiscard]] static std::optional<NavSettings> Load(const std::filesystem::path& file, std::string& error) {
        return Load(file, NavSettings{}, error);
    }

    // The area the graph covers: the visible world grown by the margin.
    [[nodiscard]] NavBounds GraphBounds(const NavBounds& visibleWorld) const { return visibleWorld.Inflated(margin); }
    // How many nodes the graph over this visible world would have (a double: a
    // tiny spacing gives more than an int holds).
    [[nodiscard]] double NodeCount(const NavBounds& visibleWorld) const;
    // The node spacing to use: nodeSpacing, or the finest spacing that keeps the
    // graph within `maxNodes` (logged) when nodeSpacing would pass it.
    [[nodiscard]] float SpacingWithin(const NavBounds& visibleWorld, int maxNodes) const;
};

}  // namespace inkloop::platform
