#pragma once

#include <optional>
#include <string_view>

namespace inkloop::platform {

// Where a text block sits in its box: vertical part first, as read.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left or top, 1 centre, 2 right or bottom.
[[nodiscard]] constexpr int HorizontalPart(TextAlignment alignment) { return static_cast<int>(alignment) % 3; }
[[nodiscard]] constexpr int VerticalPart(TextAlignment alignment) { return static_cast<int>(alignment) / 3; }

// The content names: "upperLeft", "middleCenter", "lowerRight", ...
[[nodiscard]] std::optional<TextAlignment> TextAlignmentFromName(std::string_view name);

}  // namespace inkloop::platform
