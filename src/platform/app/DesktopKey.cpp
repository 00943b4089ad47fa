/*
 * Translates between replay key names and DesktopKey values through one table, scanned from the
 * top in both directions.
 */
#include "platform/app/DesktopKey.h"

#include <array>
#include <utility>

namespace inkloop::platform {

namespace {
// The first name of a key is the one DesktopKeyName gives.
constexpr std::array<std::pair<std::string_view, DesktopKey>, 19> NAMES{{
    {"escape", DesktopKey::Back},      {"r", DesktopKey::Restart},        {"m", DesktopKey::Music},
    {"f11", DesktopKey::FullScreen},   {"left", DesktopKey::Left},        {"right", DesktopKey::Right},
    {"up", DesktopKey::Up},            {"down", DesktopKey::Down},        {"enter", DesktopKey::Enter},
    {"ctrl+z", DesktopKey::Undo},      {"ctrl+y", DesktopKey::Redo},      {"ctrl+shift+z", DesktopKey::Redo},
    {"ctrl+s", DesktopKey::Save},      {"delete", DesktopKey::Delete},    {"backspace", DesktopKey::Delete},
    {"g", DesktopKey::Snap},           {"f5", DesktopKey::PlayTest},      {"return", DesktopKey::Enter},
    {"tab", DesktopKey::Tab},
}};
}  // namespace

// The match is exact: "ctrl+z" is found, while "Ctrl+Z" or "z+ctrl" gives nullopt.
std::optional<DesktopKey> DesktopKeyNamed(std::string_view name) {
    for (const auto& [known, key] : NAMES) {
        if (known == name) {
            return key;
        }
    }
    return std::nullopt;
}

// Where a key has several names the first row wins, so the order of the table matters: Redo gives
// "ctrl+y" and Enter gives "enter", not "return".
const char* DesktopKeyName(DesktopKey key) {
    for (const auto& [known, named] : NAMES) {
        if (named == key) {
            // The names are whole string literals, so data() ends in a zero as a C string must.
            return known.data();
        }
    }
    return "";
}

}  // namespace inkloop::platform
