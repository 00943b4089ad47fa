#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/ApplicationDisplay.h"
#include "platform/app/ApplicationOptions.h"
#include "platform/app/DesktopKey.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"

union SDL_Event;

namespace inkloop::platform {

class AudioSystem;
class Haptics;
class RenderSystem;
class ScratchFolder;

// One run of a scene: owns the Scene, its FrameLoop, the PointerSource, the
// AudioSystem, the RenderSystem, the haptics device and the engine systems it
// is given, and drives frames in a window on the real clock or headless on the
// virtual clock. Systems run in this order: pointer, audio, renderer, then the
// given ones.
// It knows nothing of the game: the game builds its scene in the start
// callback and hears the rest through the other callbacks.
class Application final {
public:
    // Run's results.
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_START_FAILED = 1;   // folders, or the start callback said no
    static constexpr int EXIT_NO_DISPLAY = 2;     // a window was asked for and there is no display
    static constexpr int EXIT_NO_SCREENSHOT = 3;  // a screenshot was asked for and not written
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    struct Callbacks {
        // Builds the scene (systems, objects); the display is open by then. False ends the run.
        std::function<bool(Application&)> start;
        // After every frame.
        std::function<void(Application&)> frame;
        std::function<void(DesktopKey)> key;
        // The window is being closed: true lets it close; false keeps the run going.
        std::function<bool(Application&)> closing;
        // After the application-quit notification, before the scene is cleared.
        std::function<void(Application&)> stop;
    };

    Application(ApplicationOptions options, Callbacks callbacks);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs to the end; returns one of the EXIT_ values.
    int Run();
    // Ends the run after the current frame.
    void RequestQuit() { quitRequested = true; }

    // Registered on the scene in the order given, after the pointer source and
    // the audio system. Owned until the run ends.
    EngineSystem& AddSystem(std::unique_ptr<EngineSystem> system);
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& added = *system;
        AddSystem(std::unique_ptr<EngineSystem>(std::move(system)));
        return added;
    }
    // Replaces the renderer as the display (tests, tools); set before Run.
    // Not owned; must live until the run ends.
    void SetDisplay(ApplicationDisplay* value) { display = value; }
    // The engine's renderer while the run draws; null otherwise (a headless run
    // that neither renders nor takes a screenshot, or a display set by hand).
    [[nodiscard]] RenderSystem* Renderer() { return renderer.get(); }

    [[nodiscard]] Scene& GetScene() { return scene; }
    [[nodiscard]] PointerSource& Pointer() { return pointer; }
    // Valid from the start callback on.
    [[nodiscard]] AudioSystem& Audio();
    [[nodiscard]] Haptics& GetHaptics();
    [[nodiscard]] const ApplicationOptions& Options() const { return options; }
    // The data folder in use, from the start callback on.
    [[nodiscard]] const std::filesystem::path& DataDir() const { return dataDir; }
    [[nodiscard]] long FrameCount() const { return frames; }
    // Real time of the run so far: frames x 1/60 s headless, the wall clock in a window.
    [[nodiscard]] double RealSeconds() const;

private:
    [[nodiscard]] bool PrepareFolders();
    [[nodiscard]] bool OpenWindowSide();
    [[nodiscard]] int OpenDisplay();
    void CloseWindowSide();
    void PumpEvents();
    void HandleWindowEvent(const SDL_Event& event);
    void UpdatePointerGeometry();
    void RunFrames();
    [[nodiscard]] bool ReachedEnd() const;
    void TakeScreenshotWhenDue();
    void ToggleFullscreen();
    void Shutdown();

    ApplicationOptions options;
    Callbacks callbacks;
    Scene scene;
    FrameLoop loop{scene};
    PointerSource pointer;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<ApplicationDisplay> ownDisplay;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    ApplicationDisplay* display = nullptr;
    bool videoStarted = false;
    bool windowSideOpen = false;  // a window run found a display when it was made
    std::filesystem::path dataDir;
    std::unique_ptr<ScratchFolder> throwAwayData;  // a headless run given no data folder
    std::chrono::steady_clock::time_point startedAt;
    long frames = 0;
    double realNow = 0.0;
    bool running = false;  // from the start callback to the end of the run
    bool quitRequested = false;
    bool screenshotDone = false;
    bool screenshotFailed = false;
    bool paused = false;
};

}  // namespace inkloop::platform
