#pragma once

namespace inkloop::platform {

// The keys a desktop player has for what a phone does with buttons.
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
};

}  // namespace inkloop::platform
