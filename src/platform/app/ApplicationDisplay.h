#pragma once

#include <cstdint>
#include <filesystem>

namespace inkloop::platform {

// The hook through which an Application shows its scene: the renderer's
// window or offscreen surface. The renderer registers itself as an engine
// system for drawing; this only opens it, takes screenshots and switches full
// screen. Set it from the start callback (Application::SetDisplay).
class ApplicationDisplay {
public:
    virtual ~ApplicationDisplay() = default;

    // A window (SDL's video is initialised by then) or an offscreen surface;
    // false when it cannot be had.
    [[nodiscard]] virtual bool Open(bool window) = 0;
    // Writes the last frame as PNG; false when it cannot.
    [[nodiscard]] virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    [[nodiscard]] virtual bool IsFullscreen() const = 0;
    // The SDL window's id; 0 for an offscreen surface.
    [[nodiscard]] virtual std::uint32_t WindowId() const = 0;
};

}  // namespace inkloop::platform
