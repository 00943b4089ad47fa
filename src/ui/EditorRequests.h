#pragma once

#include <functional>

namespace inkloop {

// The interface asks for the editor through this (the test panel's "Edit
// level"); whoever runs the window binds it, and a run without an editor
// leaves it empty and the button does nothing.
class EditorRequests final {
public:
    EditorRequests() = delete;

    // Opens the level being played as a new player level, in the editor.
    static inline std::function<void()> editCurrentLevel;

    static void EditCurrentLevel() {
        if (editCurrentLevel) {
            editCurrentLevel();
        }
    }
};

}  // namespace inkloop
