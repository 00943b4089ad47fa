#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAlignment.h"

namespace inkloop::platform {

class Painter;
class Resources;
class Scene;

enum class RenderBackend {
    // A desktop window with an accelerated renderer and vsync where the
    // machine has them (the software renderer otherwise).
    Window,
    // A software renderer on a surface of Screen's size, for headless runs and
    // tests; frames are kept for SaveScreenshot.
    Offscreen,
};

struct RenderSettings {
    RenderBackend backend = RenderBackend::Offscreen;
    std::string title = "inkloop";
    // The window's size in screen units before any resizing; half a phone screen.
    int windowWidth = 540;
    int windowHeight = 960;
    bool vsync = true;
    bool fullscreen = false;
};

// Draws the scene once a frame: for each camera (by depth; the first clears
// with its background colour) the world renderers by sorting order and depth,
// then the screen overlays (interface canvases), then the immediate overlay
// texts. Needs SDL's video only for the window backend; the caller sets SDL's
// drivers (tests: SDL_VIDEODRIVER=offscreen) before opening one.
class RenderSystem final : public EngineSystem {
public:
    // Pictures and fonts come from resources, or Resources::Shared() when null.
    explicit RenderSystem(Scene& scene, const Resources* resources = nullptr);
    ~RenderSystem() override;

    // False, with one log line, when the backend cannot be had (no display).
    [[nodiscard]] bool Open(const RenderSettings& settings);
    void Close();
    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] RenderBackend Backend() const;

    void OnRender() override;
    // Draws one frame now (OnRender does this when open).
    void RenderFrame();
    // On request, OnRender draws only the frames asked for with DrawNextFrame
    // (a headless run that saves one screenshot); otherwise every frame.
    void SetDrawOnRequest(bool onRequest);
    void DrawNextFrame();
    // Writes the last frame as a PNG; false, logged, when it cannot.
    [[nodiscard]] bool SaveScreenshot(const std::string& path);

    // An overlay text drawn over everything in the next frame only (frame
    // counters, debug read-outs). Box in screen pixels; size in pixels.
    void DrawOverlayText(std::string text, Rect box, TextAlignment alignment, float fontSizePixels, Color color);

    void SetFullscreen(bool fullscreen);
    [[nodiscard]] bool IsFullscreen() const;
    // Screen pixels per window unit (above 1 on high-density displays, where
    // SDL's pointer events come in window units); 1 offscreen.
    [[nodiscard]] float PixelDensity() const;
    // The window's SDL id, for matching input events; 0 offscreen.
    [[nodiscard]] std::uint32_t WindowId() const;
    [[nodiscard]] long FramesRendered() const;
    // Null while closed.
    [[nodiscard]] Painter* GetPainter();

private:
    struct Impl;
    void DrawScene();

    Scene& scene;
    std::unique_ptr<Impl> impl;
};

}  // namespace inkloop::platform
