/*
 * Turns an alignment's content name into its enum value, or into nothing when the spelling does
 * not match exactly.
 */
#include "platform/render/TextAlignment.h"

#include <array>

namespace inkloop::platform {

std::optional<TextAlignment> TextAlignmentFromName(std::string_view name) {
    // Must keep the order of TextAlignment, since the index becomes the value: "middleCenter" at 4
    // is MiddleCenter.
    static constexpr std::array<std::string_view, 9> NAMES{"upperLeft",  "upperCenter", "upperRight",
                                                           "middleLeft", "middleCenter", "middleRight",
                                                           "lowerLeft",  "lowerCenter", "lowerRight"};
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<TextAlignment>(i);
        }
    }
    return std::nullopt;
}

}  // namespace inkloop::platform
