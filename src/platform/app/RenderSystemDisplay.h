#pragma once

#include <string>

#include "platform/app/ApplicationDisplay.h"

namespace inkloop::platform {

class RenderSystem;

// The application's display on the engine's renderer: its window backend in a
// window run, its offscreen backend (1080 x 1920 unless Screen says otherwise)
// headless. The RenderSystem is not owned.
class RenderSystemDisplay final : public ApplicationDisplay {
public:
    RenderSystemDisplay(RenderSystem& renderer, std::string title) : renderer(renderer), title(std::move(title)) {}

    [[nodiscard]] bool Open(bool window) override;
    [[nodiscard]] bool SaveScreenshot(const std::filesystem::path& file) override;
    void SetFullscreen(bool fullscreen) override;
    [[nodiscard]] bool IsFullscreen() const override;
    [[nodiscard]] std::uint32_t WindowId() const override;

private:
    RenderSystem& renderer;
    std::string title;
};

}  // namespace inkloop::platform
