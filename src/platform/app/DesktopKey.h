#pragma once

#include <optional>
#include <string_view>

namespace inkloop::platform {

// The keys a desktop player has for what a phone does with buttons, and the
// desktop's own editing keys.
enum class DesktopKey {
    Back,        // Esc (and Android's back): back, or the settings
    Restart,     // R
    Music,       // M
    FullScreen,  // F11; the application switches full screen itself too
    Left,        // the arrows and Enter: moving in a panel of choices
    Right,
    Up,
    Down,
    Enter,
    Undo,      // Ctrl+Z
    Redo,      // Ctrl+Y, Ctrl+Shift+Z
    Save,      // Ctrl+S
    Delete,    // Delete, Backspace
    Snap,      // G: grid snapping on or off
    PlayTest,  // F5: play what is being edited, and back
    Tab,  // the next set of choices in a panel
};

// A key by the name a replay gives it ("escape", "ctrl+z", "ctrl+shift+z", "f5"), and back.
[[nodiscard]] std::optional<DesktopKey> DesktopKeyNamed(std::string_view name);
[[nodiscard]] const char* DesktopKeyName(DesktopKey key);

}  // namespace inkloop::platform
