/*
 * Forwards display calls to a RenderSystem it does not own, choosing just the backend and title
 * when opening.
 */
#include "platform/app/RenderSystemDisplay.h"

#include "platform/render/RenderSystem.h"

namespace inkloop::platform {

bool RenderSystemDisplay::Open(bool window) {
    // Settings not assigned here keep the defaults of RenderSettings, so a change to those reaches
    // both window and offscreen runs.
    RenderSettings settings;
    settings.backend = window ? RenderBackend::Window : RenderBackend::Offscreen;
    settings.title = title;
    return renderer.Open(settings);
}

bool RenderSystemDisplay::SaveScreenshot(const std::filesystem::path& file) {
    return renderer.SaveScreenshot(file.string());
}

void RenderSystemDisplay::SetFullscreen(bool fullscreen) { renderer.SetFullscreen(fullscreen); }

bool RenderSystemDisplay::IsFullscreen() const { return renderer.IsFullscreen(); }

std::uint32_t RenderSystemDisplay::WindowId() const { return renderer.WindowId(); }

}  // namespace inkloop::platform
