/*
 * Builds the engine around one scene, drives its frames until a time limit or an accepted request
 * to quit, and takes it down again. The constructor looks for a screen and picks the sound
 * backend; Run then prepares folders, opens a display, calls the start callback and enters the
 * frame loop. A window run drains SDL events before a frame and sleeps after it, while a headless
 * run does neither and derives its time from the frame count. Run reports failures as exit codes,
 * and Shutdown, shared with the destructor, releases things in dependency order.
 */
#include "platform/app/Application.h"

#include <SDL.h>

#include <cassert>
#include <cstdlib>
#include <system_error>

#include "platform/app/RenderSystemDisplay.h"
#include "platform/app/SdlGamepadHaptics.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/NullHaptics.h"
#include "platform/storage/Prefs.h"

namespace inkloop::platform {

namespace fs = std::filesystem;

namespace {
// Real time adds up frame periods: a moment is reached on the first frame at
// or after it, give or take this rounding.
constexpr double TIME_SLACK = 1e-9;

// Ctrl with a letter is an editing key; the plain keys are the game's.
std::optional<DesktopKey> EditingKeyFor(const SDL_Keysym& keysym) {
    // Shift matters just for Z: Ctrl+Shift+Z is Redo, while Ctrl+Shift+S still saves.
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    switch (keysym.sym) {
        case SDLK_z: return shift ? DesktopKey::Redo : DesktopKey::Undo;
        case SDLK_y: return DesktopKey::Redo;
        case SDLK_s: return DesktopKey::Save;
        default: return std::nullopt;
    }
}

// Ctrl is tested first and its answer is final, so Ctrl+R gives no key instead of restarting the
// game. Shift and Alt are not looked at for the plain keys: Shift+R still restarts.
std::optional<DesktopKey> KeyFor(const SDL_Keysym& keysym) {
    if ((keysym.mod & KMOD_CTRL) != 0) {
        return EditingKeyFor(keysym);
    }
    switch (keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return DesktopKey::Back;
        case SDLK_r: return DesktopKey::Restart;
        case SDLK_m: return DesktopKey::Music;
        case SDLK_F11: return DesktopKey::FullScreen;
        case SDLK_LEFT: return DesktopKey::Left;
        case SDLK_RIGHT: return DesktopKey::Right;
        case SDLK_UP: return DesktopKey::Up;
        case SDLK_DOWN: return DesktopKey::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return DesktopKey::Enter;
        case SDLK_DELETE:
        case SDLK_BACKSPACE: return DesktopKey::Delete;
        case SDLK_g: return DesktopKey::Snap;
        case SDLK_F5: return DesktopKey::PlayTest;
        case SDLK_TAB: return DesktopKey::Tab;
        default: return std::nullopt;
    }
}

}  // namespace

// The window side is opened here, not in Run, because the choice of sound backend depends on it. A
// failure is remembered in windowSideOpen, and Run turns it into EXIT_NO_DISPLAY.
Application::Application(ApplicationOptions runOptions, Callbacks runCallbacks)
    : options(std::move(runOptions)), callbacks(std::move(runCallbacks)) {
    // The display before the sound device: on a machine with neither, the
    // one line about the display is what the player reads, not a screen of
    // sound driver errors before it.
    windowSideOpen = !options.headless && OpenWindowSide();
    // A headless run leaves windowSideOpen false, so it gets the silent backend even when
    // options.sound is true.
    const bool sound = windowSideOpen && options.sound;
    audio = std::make_unique<AudioSystem>(sound ? AudioBackendKind::Mixer : AudioBackendKind::Silent);
    // The clock captures this, which holds because an Application can be neither copied nor moved.
    pointer.SetClock([this] { return RealSeconds(); });
    scene.AddSystem(pointer);
    scene.AddSystem(*audio);
}

// After a finished Run this is a second pass that finds running false and the pointers empty. It
// does the real work when Run was not called or returned before opening a display.
Application::~Application() {
    Shutdown();
}

// The reference stays good while the vector grows, since the vector moves the owning pointers and
// not the systems. It dies in Shutdown, when systems is cleared.
EngineSystem& Application::AddSystem(std::unique_ptr<EngineSystem> system) {
    assert(system);
    EngineSystem& added = *system;
    systems.push_back(std::move(system));
    scene.AddSystem(added);
    return added;
}

AudioSystem& Application::Audio() { return *audio; }

// Makes a device that does nothing if none exists yet, so callers need no null check. Run keeps a
// device it finds, so a call before Run settles on the null one even for a window run.
Haptics& Application::GetHaptics() {
    if (!haptics) {
        haptics = std::make_unique<NullHaptics>();
    }
    return *haptics;
}

// Headless, the value stands still within a frame and steps by 1/60 s between frames; in a window
// it moves on between two calls in the same frame.
double Application::RealSeconds() const {
    if (options.headless) {
        return realNow;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
}

// Must come before OpenDisplay, which hands the shared Resources set here to the renderer. The
// data folder is taken from the options, else a scratch folder when headless, else the user's
// default, and the first that applies is final: a given folder that cannot be made fails the start
// with no fallback.
bool Application::PrepareFolders() {
    if (!options.resourcesDir.empty()) {
        std::error_code error;
        if (!fs::is_directory(options.resourcesDir, error)) {
            Log::Error("no content folder at " + options.resourcesDir.string());
            return false;
        }
        Resources::SetShared(std::make_shared<Resources>(options.resourcesDir));
    }
    if (!options.dataDir.empty()) {
        dataDir = options.dataDir;
    } else if (options.headless) {
        // Kept as a member so that the scratch folder object outlives this call and lasts through
        // the run.
        throwAwayData = std::make_unique<ScratchFolder>("inkloop-data");
        if (throwAwayData->Path().empty()) {
            Log::Error("cannot make a throw-away data folder in " + fs::temp_directory_path().string());
            return false;
        }
        dataDir = throwAwayData->Path();
    } else {
        // The storage's rule: $XDG_DATA_HOME/inkloop when that is absolute, else ~/.local/share/inkloop.
        dataDir = Prefs::DefaultDataDir();
        if (dataDir.empty()) {
            Log::Error("no data folder: neither HOME nor an absolute XDG_DATA_HOME is set; give one with --data-dir");
            return false;
        }
    }
    std::error_code error;
    // An existing folder is no error for create_directories, so repeated runs on the same data
    // pass.
    fs::create_directories(dataDir, error);
    if (error || !fs::is_directory(dataDir)) {
        Log::Error("cannot make the data folder " + dataDir.string() + ": " + error.message());
        return false;
    }
    return true;
}

int Application::Run() {
    startedAt = std::chrono::steady_clock::now();
    if (!PrepareFolders()) {
        return EXIT_START_FAILED;
    }
    // OpenWindowSide has logged the reason already, so this adds no second line.
    if (!options.headless && !windowSideOpen) {
        return EXIT_NO_DISPLAY;
    }
    if (!haptics) {
        haptics = options.headless ? std::unique_ptr<Haptics>(std::make_unique<NullHaptics>())
                                   : std::unique_ptr<Haptics>(std::make_unique<SdlGamepadHaptics>());
    }
    // The display opens before the start callback, so the callback can use the renderer and the
    // window.
    if (const int failure = OpenDisplay(); failure != EXIT_OK) {
        Shutdown();
        return failure;
    }
    UpdatePointerGeometry();
    scene.MakeActive();
    // Set before the start callback, so a start that returns false still gets the quit broadcast
    // and the stop callback from Shutdown and can undo a half-built scene.
    running = true;
    if (callbacks.start && !callbacks.start(*this)) {
        Shutdown();
        return EXIT_START_FAILED;
    }
    RunFrames();
    Shutdown();
    // Two cases count as missing: the moment was not reached, or it was reached and the write
    // failed. Just the first is logged here, because the display reports the second itself.
    const bool screenshotMissing = !options.screenshotPath.empty() && (!screenshotDone || screenshotFailed);
    if (screenshotMissing && !screenshotDone) {
        Log::Error("no screenshot: the run ended before " + std::to_string(options.screenshotAt) + " s");
    }
    return screenshotMissing ? EXIT_NO_SCREENSHOT : EXIT_OK;
}

// A display given through SetDisplay is used as it is and no renderer is made. With none given, a
// headless run that neither renders nor takes a screenshot succeeds with display left null, which
// is why later code checks for it.
int Application::OpenDisplay() {
    const bool window = !options.headless;
    if (display == nullptr && (window || options.render || !options.screenshotPath.empty())) {
        renderer = std::make_unique<RenderSystem>(scene, Resources::Shared());
        // Registered before the start callback runs, which places the renderer ahead of the
        // systems that callback adds.
        scene.AddSystem(*renderer);
        ownDisplay = std::make_unique<RenderSystemDisplay>(*renderer, options.title);
        display = ownDisplay.get();
    }
    if (display == nullptr) {
        return EXIT_OK;
    }
    std::string reason;
    bool opened = false;
    {
        // Whatever the display logs goes into our one line.
        LogCapture capture;
        opened = display->Open(window);
        // Keeps the first line of what was captured; with no line break, find gives npos and
        // substr keeps the whole text.
        reason = capture.Text().substr(0, capture.Text().find('\n'));
    }
    if (opened) {
        return EXIT_OK;
    }
    if (window) {
        Log::Error("no display: the window would not open (" + reason + "); run headless instead: " +
                   options.headlessCommand);
        return EXIT_NO_DISPLAY;
    }
    Log::Error("cannot draw offscreen (" + reason + ")");
    return EXIT_START_FAILED;
}

bool Application::OpenWindowSide() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("no display: cannot open a window (") + SDL_GetError() +
                   "); run headless instead: " + options.headlessCommand);
        return false;
    }
    // Set after a successful init, so CloseWindowSide gives back exactly what was taken. SDL
    // counts subsystem starts, and an unmatched quit would take video away from another user of
    // it.
    videoStarted = true;
    // With no display SDL quietly falls back to its offscreen driver, and a
    // window would open where nobody sees it. Only a driver asked for by name
    // (tests set SDL_VIDEODRIVER) may be one without a screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (invisible && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        Log::Error("no display: there is no screen to open a window on; run headless instead: " +
                   options.headlessCommand);
        CloseWindowSide();
        return false;
    }
    return true;
}

void Application::CloseWindowSide() {
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted = false;
    }
}

// The order matters. The quit notice and the stop callback come while the scene is still whole,
// and clearing running first keeps them to one time. Objects then leave before the systems that
// serve them, and SDL video goes last because the window depends on it.
void Application::Shutdown() {
    if (running) {
        running = false;
        scene.BroadcastApplicationQuit();
        if (callbacks.stop) {
            callbacks.stop(*this);
        }
    }
    scene.Clear();
    // Last added, first removed, so a system leaves before those it may have been built on. The
    // scene holds plain references, so the removal must come before systems.clear() destroys them.
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
        scene.RemoveSystem(**it);
    }
    systems.clear();
    display = nullptr;
    // The display wrapper holds a reference to the renderer and therefore goes before it.
    ownDisplay.reset();
    if (renderer) {
        renderer->Close();
        scene.RemoveSystem(*renderer);
        renderer.reset();
    }
    haptics.reset();
    CloseWindowSide();
}

void Application::RunFrames() {
    // The max keeps a cap of 0 or less from dividing by zero or giving a negative period; such a
    // cap acts as 1 frame a second.
    const auto framePeriod = std::chrono::duration<double>(1.0 / std::max(1, options.frameCap));
    while (!quitRequested) {
        const auto frameStart = std::chrono::steady_clock::now();
        if (!options.headless) {
            PumpEvents();
            // A quit found among the events ends the run before another frame is counted or run.
            if (quitRequested) {
                break;
            }
        }
        ++frames;
        const double previous = realNow;
        // Multiplying the count, instead of adding 1/60 again and again, keeps rounding from
        // piling up: frame 90 is at 1.5 s however long the run.
        realNow = options.headless ? frames * FRAME_SECONDS : RealSeconds();
        const auto delta = static_cast<float>(options.headless ? FRAME_SECONDS : realNow - previous);
        loop.RunFrame(delta, realNow);
        // Comes before the end check, so a screenshot due at the very moment the run ends is still
        // taken.
        TakeScreenshotWhenDue();
        if (callbacks.frame) {
            callbacks.frame(*this);
        }
        if (ReachedEnd()) {
            break;
        }
        if (!options.headless) {
            // Never burn a core: whatever vsync does, hold to the frame cap.
            const auto spent = std::chrono::steady_clock::now() - frameStart;
            if (spent < framePeriod) {
                SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(framePeriod - spent).count()));
            }
        }
    }
}

// With maxSeconds 0.5 a headless run ends after frame 30, since 30/60 reaches the limit. The slack
// keeps a sum that lands a hair below it from costing one more frame.
bool Application::ReachedEnd() const {
    return options.maxSeconds > 0.0 && realNow + TIME_SLACK >= options.maxSeconds;
}

void Application::TakeScreenshotWhenDue() {
    if (options.screenshotPath.empty() || screenshotDone || realNow + TIME_SLACK < options.screenshotAt) {
        return;
    }
    // Marked done before the attempt, so a failed write is not tried again on the next frame.
    screenshotDone = true;
    assert(display != nullptr && "a screenshot run always has a display");
    if (!display->SaveScreenshot(options.screenshotPath)) {
        screenshotFailed = true;  // the display said why
    }
}

void Application::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                // The run may ask first (unsaved work) and end later with RequestQuit.
                quitRequested = !callbacks.closing || callbacks.closing(*this);
                break;
            case SDL_KEYDOWN:
                // Holding a key sends repeats, which are dropped: one press gives one action, and
                // F11 does not flicker between modes.
                if (event.key.repeat == 0) {
                    if (auto key = KeyFor(event.key.keysym)) {
                        if (*key == DesktopKey::FullScreen) {
                            ToggleFullscreen();
                        }
                        if (callbacks.key) {
                            callbacks.key(*key);
                        }
                    }
                }
                break;
            case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                // The cast gives null for the null device, and the event is then ignored.
                if (auto* pad = dynamic_cast<SdlGamepadHaptics*>(haptics.get())) {
                    pad->HandleSdlEvent(event);
                }
                break;
            default: pointer.HandleSdlEvent(event); break;
        }
    }
}

void Application::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdatePointerGeometry(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag pairs the notices: a second minimize in a row, or a restore without a
            // minimize, broadcasts nothing.
            if (!paused) {
                paused = true;
                scene.BroadcastApplicationPause(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (paused) {
                paused = false;
                scene.BroadcastApplicationPause(false);
            }
            break;
        default: break;
    }
}

// SDL reports the mouse in window units, while drawing counts pixels, and the two differ on a
// scaled screen: a 540 x 960 window may have 1080 x 1920 pixels, a factor of 2. Called once the
// display is open and again on size changes.
void Application::UpdatePointerGeometry() {
    SDL_Window* window = nullptr;
    if (display != nullptr && display->WindowId() != 0) {
        window = SDL_GetWindowFromID(display->WindowId());
    }
    if (window == nullptr) {
        return;  // headless: samples come in screen pixels already
    }
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    // A size of zero is skipped, which leaves the last good geometry in place.
    if (width > 0 && height > 0 && pixelWidth > 0 && pixelHeight > 0) {
        pointer.SetWindowSize(width, height, pixelWidth, pixelHeight);
    }
}

void Application::ToggleFullscreen() {
    if (display != nullptr) {
        display->SetFullscreen(!display->IsFullscreen());
    }
}

}  // namespace inkloop::platform
