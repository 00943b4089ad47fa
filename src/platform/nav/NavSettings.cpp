/*
 * Reads the graph's settings from XML and works out a node spacing that respects a limit on the
 * node count. Load starts from the defaults and overwrites what the file gives, passing each
 * number through ReadNumber and ParseNumber. SpacingWithin relies on NodeCount, and both measure
 * the area that GraphBounds returns, margin included.
 */
#include "platform/nav/NavSettings.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <optional>
#include <pugixml.hpp>

#include "platform/core/Log.h"

namespace inkloop::platform {

namespace {

// The whole attribute must be a finite number; pugixml's as_float would read "abc" as 0.
std::optional<float> ParseNumber(const char* text) {
    const std::string_view view(text);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // Checking the end refuses trailing text such as "0.5m". from_chars also accepts "inf" and
    // "nan", hence the test for a finite value.
    if (error != std::errc{} || end != view.data() + view.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Reads an optional attribute into `value`; returns false when it is present but not
// a number of at least `minimum` (and above it when `exclusive`).
bool ReadNumber(const pugi::xml_node& node, const char* name, float minimum, bool exclusive, float& value) {
    // A missing element gives a null node, whose attributes are all missing, so a file without
    // <Grid> keeps the default numbers.
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        return true;
    }
    const std::optional<float> parsed = ParseNumber(attribute.value());
    if (!parsed || *parsed < minimum || (exclusive && *parsed == minimum)) {
        return false;
    }
    value = *parsed;
    return true;
}

}  // namespace

double NavSettings::NodeCount(const NavBounds& visibleWorld) const {
    const NavBounds bounds = GraphBounds(visibleWorld);
    const double spacing = nodeSpacing;
    // Partial cells round up: an area of 10.2 by 4 at spacing 0.5 needs 21 * 8 = 168 nodes. An
    // area without width or height still counts one node that way.
    return std::max(1.0, std::ceil(bounds.Width() / spacing)) * std::max(1.0, std::ceil(bounds.Height() / spacing));
}

float NavSettings::SpacingWithin(const NavBounds& visibleWorld, int maxNodes) const {
    const double nodes = NodeCount(visibleWorld);
    if (nodes <= maxNodes) {
        return nodeSpacing;
    }
    // Each node stands for a square of spacing²; one more percent keeps the rounded-up count inside.
    const NavBounds bounds = GraphBounds(visibleWorld);
    // maxNodes must be above 0, as the area is divided by it. For 10 by 10 units and 100 nodes the
    // spacing is about 1.01, which gives 10 nodes a side.
    const double area = static_cast<double>(bounds.Width()) * bounds.Height();
    const float spacing = static_cast<float>(std::sqrt(area / maxNodes) * 1.01 + 1e-6);
    Log::Warning("navigation nodeSpacing " + std::to_string(nodeSpacing) + " would make " +
                 std::to_string(static_cast<long long>(nodes)) + " nodes, more than the limit of " +
                 std::to_string(maxNodes) + "; using " + std::to_string(spacing));
    return spacing;
}

std::optional<NavSettings> NavSettings::Load(const std::filesystem::path& file, const NavSettings& defaults,
                                             std::string& error) {
    pugi::xml_document document;
    // Trimming lets a layer name stand on its own line in the file without its spaces and line
    // breaks becoming part of the name.
    const pugi::xml_parse_result parsed = document.load_file(file.c_str(), pugi::parse_default | pugi::parse_trim_pcdata);
    // Must be asked before the general failure below, which would otherwise turn a missing file
    // into an error.
    if (parsed.status == pugi::status_file_not_found) {
        Log::Info("navigation settings " + file.string() + " not found; using defaults");
        return defaults;
    }
    if (!parsed) {
        error = "at byte " + std::to_string(parsed.offset) + ": " + parsed.description();
        return std::nullopt;
    }
    const pugi::xml_node root = document.child("Navigation");
    if (!root) {
        error = "no <Navigation> element";
        return std::nullopt;
    }

    // Work goes on in a copy, so a later error returns nothing rather than half-read settings.
    NavSettings settings = defaults;
    const pugi::xml_node grid = root.child("Grid");
    if (!ReadNumber(grid, "nodeSpacing", 0.0f, true, settings.nodeSpacing)) {
        error = "nodeSpacing must be a number above 0";
        return std::nullopt;
    }
    if (!ReadNumber(grid, "margin", 0.0f, false, settings.margin)) {
        error = "margin must be a number of at least 0";
        return std::nullopt;
    }
    if (!ReadNumber(grid, "maxNearestDistance", 0.0f, false, settings.maxNearestDistance)) {
        error = "maxNearestDistance must be a number of at least 0";
        return std::nullopt;
    }
    if (const pugi::xml_node mask = root.child("NavMask")) {
        // A <NavMask> replaces the default layers instead of adding to them, and one without any
        // <Layer> leaves the mask empty.
        settings.navMask.clear();
        for (const pugi::xml_node layer : mask.children("Layer")) {
            const std::string name = layer.text().as_string();
            if (name.empty()) {
                error = "a <Layer> without a name";
                return std::nullopt;
            }
            settings.navMask.push_back(name);
        }
    }
    return settings;
}

}  // namespace inkloop::platform
