#pragma once

#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace inkloop {

// The parts of a cell of the level select, found by name: its picture, its
// label, the mark (won, or proven), the keys' cursor and a player level's error.
class LevelSelectCell final {
public:
    static constexpr std::string_view THUMB = "Thumb";
    static constexpr std::string_view LABEL = "Label";
    static constexpr std::string_view MARK = "Won";
    static constexpr std::string_view CURSOR = "Cursor";
    static constexpr std::string_view ERROR = "Error";

    template <class T>
    [[nodiscard]] static platform::Ref<T> Part(platform::SceneObject& cell, std::string_view name) {
        platform::SceneObject* part = cell.Child(name);
        return part != nullptr ? part->GetComponent<T>() : platform::Ref<T>();
    }

    static void SetActive(platform::SceneObject& cell, std::string_view name, bool active) {
        if (platform::SceneObject* part = cell.Child(name)) {
            part->SetActive(active);
        }
    }
};

}  // namespace inkloop
