/*
 * Runs whole Application instances, headless on a virtual clock or windowed on an SDL video
 * driver, and checks exit codes, frame counts, callback order and the data folder. A test fills
 * ApplicationOptions, hooks in through Callbacks and calls Run, which returns once a time limit, a
 * quit request or a failure ends the run. ClockWatcher sits in the scene and sees the run from a
 * behaviour's side; FakeDisplay takes the renderer's place where only the requests matter. The
 * lambdas write to test locals by reference, so those locals are declared before the Application
 * and outlive it.
 */
#include "platform/app/Application.h"

#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;

namespace {

// SDL with no display and no sound card, as on CI.
class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        // The last argument overwrites a value that is already set. The environment belongs to the
        // process, so without it the x11 and alsa settings of the no-display test would carry over
        // into the tests after it.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The test's name is part of the path, so different tests do not share a folder even when
        // they run side by side.
        scratch = std::filesystem::temp_directory_path() /
                  ("inkloop-app-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left. The folder is not created here: a test either
        // creates it or lets the application do so.
        std::filesystem::remove_all(scratch);
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // A limit of 0 means the run has no time limit. dataDir stays empty, which makes a headless
    // run use a temporary data folder.
    static ApplicationOptions Headless(double maxSeconds) {
        ApplicationOptions options;
        options.headless = true;
        options.maxSeconds = maxSeconds;
        return options;
    }

    std::filesystem::path scratch;
};

// Notes the clock each frame and the quit notification.
class ClockWatcher final : public Behaviour {
public:
    std::vector<double> realTimes;
    std::vector<float> deltas;
    // Not owned. It has to be set before the run ends, because OnApplicationQuit writes through
    // it.
    std::vector<std::string>* journal = nullptr;
    // Counted from 1; 0 means the watcher does not ask to quit. With any other value, quit must be
    // set as well.
    long quitAtFrame = 0;
    // The time is stored before the comparison, so the list's size is the number of the current
    // frame. With quitAtFrame at 10, the tenth call finds ten entries and quits.
    void OnFrame() override {
        realTimes.push_back(GetScene().GetTime().RealTimeSinceStartup());
        deltas.push_back(GetScene().GetTime().UnscaledDeltaTime());
        if (quitAtFrame != 0 && static_cast<long>(realTimes.size()) == quitAtFrame) {
            quit();
        }
    }
    void OnApplicationQuit() override { journal->push_back("quit"); }
    std::function<void()> quit;
};

// The limit of 0.5 s at 60 frames a second gives 30 frames. The virtual clock advances by a fixed
// step, so the count does not depend on how fast the machine is.
TEST_F(ApplicationTest, HeadlessRunsTheVirtualClockToMaxSeconds) {
    std::vector<std::string> journal;
    ClockWatcher* watcher = nullptr;
    int frames = 0;
    std::vector<double> seen;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application& app) {
        journal.push_back("start");
        EXPECT_TRUE(std::filesystem::is_directory(app.DataDir()));
        EXPECT_TRUE(app.Audio().IsSilent());
        // The raw pointer is used only by the frame callback, while the run is still going on.
        watcher = app.GetScene().CreateObject("watcher")->AddComponent<ClockWatcher>().Get();
        watcher->journal = &journal;
        return true;
    };
    callbacks.frame = [&](Application& app) {
        ++frames;
        // Relies on behaviours getting OnFrame before the frame callback of the same frame;
        // otherwise the list would still be empty in frame 1.
        seen.push_back(watcher->realTimes.back());
    };
    callbacks.stop = [&](Application& app) { journal.push_back("stop"); };
    Application app(Headless(0.5), callbacks);
    EXPECT_EQ(app.Run(), Application::EXIT_OK);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(app.FrameCount(), 30);
    ASSERT_EQ(seen.size(), 30u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The first frame reads 1/60 and not 0, and the last reads 30/60 = 0.5. Exact equality
        // asks for a time computed as a product: adding 1/60 again and again could drift in the
        // last bits.
        EXPECT_EQ(seen[i], (i + 1) * (1.0 / 60.0));  // exact: one frame period a frame
    }
    // Behaviours hear of the quit before the stop callback runs, so stop must not expect to come
    // first.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "quit", "stop"}));
}

// The request is made inside frame 10, and that frame is still completed and counted: the result
// is 10, not 9. No stop callback is set, so the journal holds the quit alone.
TEST_F(ApplicationTest, RequestQuitEndsAfterThatFrame) {
    std::vector<std::string> journal;
    Application* running = nullptr;
    ClockWatcher* watcher = nullptr;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application& app) {
        running = &app;
        watcher = app.GetScene().CreateObject("watcher")->AddComponent<ClockWatcher>().Get();
        watcher->journal = &journal;
        watcher->quitAtFrame = 10;
        // The lambda refers to a variable of the test body, not to the parameter of the start
        // callback, so it still works after start has returned.
        watcher->quit = [&] { running->RequestQuit(); };
        return true;
    };
    callbacks.frame = [&](Application& app) {
        // The step is worked out in double and then narrowed, the same way as the expected value,
        // so the floats can be compared exactly.
        EXPECT_EQ(watcher->deltas.back(), static_cast<float>(1.0 / 60.0));
    };
    Application app(Headless(0.0), callbacks);  // no time limit
    EXPECT_EQ(app.Run(), Application::EXIT_OK);
    EXPECT_EQ(app.FrameCount(), 10);
    EXPECT_EQ(journal, std::vector<std::string>{"quit"});
}

// A start callback that returns false ends the run before its first frame, with an exit code of
// its own.
TEST_F(ApplicationTest, StartCallbackCanRefuse) {
    Application::Callbacks callbacks;
    callbacks.start = [](Application&) { return false; };
    int frames = 0;
    callbacks.frame = [&](Application&) { ++frames; };
    Application app(Headless(1.0), callbacks);
    EXPECT_EQ(app.Run(), Application::EXIT_START_FAILED);
    EXPECT_EQ(frames, 0);
}

TEST_F(ApplicationTest, DataFolderIsThrownAwayUnlessGiven) {
    std::filesystem::path used;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application& app) {
        used = app.DataDir();
        return true;
    };
    {
        // The scope matters: the temporary folder goes when the Application is destroyed, not when
        // Run returns. It is therefore checked once inside the braces and once after them.
        Application app(Headless(0.1), callbacks);
        EXPECT_EQ(app.Run(), Application::EXIT_OK);
        EXPECT_TRUE(std::filesystem::is_directory(used));
    }
    EXPECT_FALSE(std::filesystem::exists(used));

    ApplicationOptions options = Headless(0.1);
    // Neither level exists yet, so the application has to create the parent folders too.
    options.dataDir = scratch / "nested" / "data";
    {
        Application app(options, callbacks);
        EXPECT_EQ(app.Run(), Application::EXIT_OK);
    }
    // Both runs share the callbacks, so this run's start has replaced the path noted by the first.
    EXPECT_EQ(used, options.dataDir);
    EXPECT_TRUE(std::filesystem::is_directory(options.dataDir));  // made, and kept

    // A resources folder that does not exist gives the same exit code as a start callback that
    // refuses, plus one log line. The capture begins before the Application is built so that it
    // misses nothing.
    options.resourcesDir = scratch / "no-content";
    LogCapture log;
    Application missing(options, callbacks);
    EXPECT_EQ(missing.Run(), Application::EXIT_START_FAILED);
    EXPECT_EQ(log.Lines(), 1);
}

// Stands in for the renderer: counts what the application asks of it.
class FakeDisplay final : public ApplicationDisplay {
public:
    // Set to false to play a machine where no window can be opened.
    bool opensWindow = true;
    bool openedAsWindow = false;
    bool fullscreen = false;
    std::vector<long> screenshotFrames;
    // Must be set before a screenshot is due, because SaveScreenshot reads the frame number
    // through it.
    const Application* app = nullptr;
    // Only a window can fail to open. An offscreen request, with window false, succeeds whatever
    // opensWindow says.
    bool Open(bool window) override {
        openedAsWindow = window;
        return !window || opensWindow;
    }
    // Notes the frame number and writes no file. Returning true lets the run count the screenshot
    // as taken.
    bool SaveScreenshot(const std::filesystem::path&) override {
        screenshotFrames.push_back(app->FrameCount());
        return true;
    }
    void SetFullscreen(bool value) override { fullscreen = value; }
    bool IsFullscreen() const override { return fullscreen; }
    // SDL uses 0 for no window, and real window ids start at 1.
    std::uint32_t WindowId() const override { return 0; }
};

// At 60 frames a second, 0.25 s is frame 15. The run goes on to 1 s, so a screenshot repeated on
// later frames would show up as extra entries in the list.
TEST_F(ApplicationTest, ScreenshotIsTakenOnceOnTheFrameItIsDue) {
    FakeDisplay display;
    ApplicationOptions options = Headless(1.0);
    options.screenshotPath = scratch / "shot.png";
    options.screenshotAt = 0.25;  // frame 15
    Application app(options, {});
    // The display and the application refer to each other, so both links are made after
    // construction and before Run.
    display.app = &app;
    app.SetDisplay(&display);
    EXPECT_EQ(app.Run(), Application::EXIT_OK);
    EXPECT_FALSE(display.openedAsWindow);
    EXPECT_EQ(app.Renderer(), nullptr);  // the display set by hand replaces the renderer
    EXPECT_EQ(display.screenshotFrames, std::vector<long>{15});
}

// No display is set by hand here, so the application makes its own renderer, although the run has
// no window. The screenshot is due at 0.1 s, frame 6 of 30.
TEST_F(ApplicationTest, HeadlessScreenshotIsDrawnOffscreen) {
    // SetUp leaves the folder out, and the picture needs an existing one to be written into.
    std::filesystem::create_directories(scratch);
    ApplicationOptions options = Headless(0.5);
    options.screenshotPath = scratch / "shot.png";
    options.screenshotAt = 0.1;
    bool rendererThere = false;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application& app) {
        // Noted inside start, which shows that the renderer is there before the scene's content is
        // built.
        rendererThere = app.Renderer() != nullptr;
        return true;
    };
    Application app(options, callbacks);
    EXPECT_EQ(app.Run(), Application::EXIT_OK);
    EXPECT_TRUE(rendererThere);
    EXPECT_GT(std::filesystem::file_size(options.screenshotPath), 0u);
}

// The run ends at 0.5 s, before the picture is due at 2 s. The display is then not asked for one,
// and the exit code reports the gap even though the run itself went well.
TEST_F(ApplicationTest, MissingScreenshotIsAFailedRun) {
    ApplicationOptions options = Headless(0.5);
    options.screenshotPath = scratch / "shot.png";
    options.screenshotAt = 2.0;  // after the end
    FakeDisplay display;
    LogCapture log;
    Application late(options, {});
    late.SetDisplay(&display);
    EXPECT_EQ(late.Run(), Application::EXIT_NO_SCREENSHOT);
    EXPECT_TRUE(display.screenshotFrames.empty());
    EXPECT_EQ(log.Lines(), 1);
}

// Without headless the run follows real time and reads SDL's event queue. The test pushes its own
// events into that queue from the frame callback, as the dummy driver has no mouse.
TEST_F(ApplicationTest, WindowRunFeedsThePointerAndHoldsTheFrameCap) {
    ApplicationOptions options;
    options.maxSeconds = 5.0;  // a guard: the pushed quit ends the run long before
    options.dataDir = scratch / "data";
    std::vector<std::string> pointer;
    struct Heard final : PointerListener {
        std::vector<std::string>* out = nullptr;
        // The coordinates are cut to whole numbers so that the text can be compared exactly.
        void OnPointerPress(const PointerSample& s) override {
            out->push_back("press " + std::to_string(int(s.position.x)) + "," + std::to_string(int(s.position.y)));
        }
        void OnPointerRelease(const PointerSample&) override { out->push_back("release"); }
    } heard;
    heard.out = &pointer;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application& app) {
        app.Pointer().AddListener(&heard);
        return true;
    };
    callbacks.frame = [&](Application& app) {
        // Events pushed during a frame wait in the queue until the application next polls it. The
        // release is a copy of the press, so button and position agree.
        if (app.FrameCount() == 1) {
            SDL_Event press{};
            press.type = SDL_MOUSEBUTTONDOWN;
            press.button.button = SDL_BUTTON_LEFT;
            press.button.x = 100;
            press.button.y = 200;
            SDL_PushEvent(&press);
            SDL_Event release = press;
            release.type = SDL_MOUSEBUTTONUP;
            SDL_PushEvent(&release);
        }
        // The quit is polled after frame 12 and before another frame is counted, which is why the
        // count stays at 12.
        if (app.FrameCount() == 12) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    // The application holds a pointer to a local listener, so it is taken off while both still
    // exist.
    callbacks.stop = [&](Application& app) { app.Pointer().RemoveListener(&heard); };
    Application app(options, callbacks);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(app.Run(), Application::EXIT_OK);
    // The measured time includes starting up and shutting down, so only a lower bound can be
    // checked: 11 / 60 - 0.01 is about 0.173 s. The steady clock is not moved by changes to the
    // system time.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_EQ(pointer, (std::vector<std::string>{"press 100,200", "release"}));
    EXPECT_EQ(app.FrameCount(), 12);
    // 12 frames at no more than 60 a second take at least 11 frame periods.
    EXPECT_GE(elapsed, 11.0 / 60.0 - 0.01);
}

// Of the five keys pressed, the letter A has no DesktopKey and is dropped; the other four arrive
// in the order they were pushed. Quitting in frame 3 leaves time for the queue to be read first.
TEST_F(ApplicationTest, DesktopKeysReachTheKeyListener) {
    ApplicationOptions options;
    options.maxSeconds = 5.0;
    options.dataDir = scratch / "data";
    std::vector<DesktopKey> keys;
    Application::Callbacks callbacks;
    callbacks.key = [&](DesktopKey key) { keys.push_back(key); };
    callbacks.frame = [&](Application& app) {
        if (app.FrameCount() == 1) {
            for (SDL_Keycode key : {SDLK_r, SDLK_m, SDLK_ESCAPE, SDLK_a, SDLK_F11}) {
                SDL_Event event{};
                event.type = SDL_KEYDOWN;
                event.key.keysym.sym = key;
                SDL_PushEvent(&event);
            }
            SDL_Event repeat{};
            repeat.type = SDL_KEYDOWN;
            repeat.key.keysym.sym = SDLK_r;
            repeat.key.repeat = 1;  // a held key counts once
            SDL_PushEvent(&repeat);
        }
        if (app.FrameCount() == 3) {
            app.RequestQuit();
        }
    };
    Application app(options, callbacks);
    EXPECT_EQ(app.Run(), Application::EXIT_OK);
    EXPECT_EQ(keys, (std::vector<DesktopKey>{DesktopKey::Restart, DesktopKey::Music, DesktopKey::Back,
                                             DesktopKey::FullScreen}));
}

TEST_F(ApplicationTest, WindowWithoutDisplaySaysSoInOneLineAndFails) {
    // Replaces the fixture's dummy driver. With DISPLAY removed as well, the x11 driver has no
    // server to connect to.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // No sound card either: the display is checked before the sound device,
    // so its complaints do not come before the one line.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    const char* display = std::getenv("DISPLAY");
    // Copied at once, because the pointer from getenv may no longer hold after the variable is
    // changed. A variable that was not set is kept as an empty string and is not restored later.
    const std::string savedDisplay = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    ApplicationOptions options;
    options.dataDir = scratch / "data";
    // Repeated in the log line, so that the user can see a command that works without a display.
    options.headlessCommand = "inkloop --headless --level 3";
    bool started = false;
    Application::Callbacks callbacks;
    // The assignment's own value is returned, so start notes the call and accepts the run in one
    // expression.
    callbacks.start = [&](Application&) { return started = true; };
    LogCapture log;
    {
        Application app(options, callbacks);
        EXPECT_EQ(app.Run(), Application::EXIT_NO_DISPLAY);
    }
    if (!savedDisplay.empty()) {
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("no display")) << log.Text();
    EXPECT_TRUE(log.Contains("inkloop --headless --level 3")) << log.Text();
}

// The XDG rule: a relative XDG_DATA_HOME is ignored, so progress never lands
// in whatever folder the game was started from.
TEST_F(ApplicationTest, AWindowRunSavesUnderHomeWhenXdgDataHomeIsRelative) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedXdg = xdg != nullptr ? xdg : "";
    const std::string savedHome = home != nullptr ? home : "";
    setenv("XDG_DATA_HOME", "relative-data", 1);
    // Points the home folder into the scratch folder, so the run does not write to the real one
    // and TearDown clears it away.
    setenv("HOME", (scratch / "home").c_str(), 1);
    FakeDisplay display;
    ApplicationOptions options;
    options.maxSeconds = 1.0;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application& app) {
        // Quitting from start is enough here: the data folder has already been chosen by then.
        app.RequestQuit();
        return true;
    };
    std::filesystem::path used;
    {
        Application app(options, callbacks);
        // The fake display lets this count as a window run, which saves under the home folder. A
        // headless run would take a temporary folder instead.
        app.SetDisplay(&display);
        EXPECT_EQ(app.Run(), Application::EXIT_OK);
        used = app.DataDir();
    }
    // Restored before the checks, so later tests see the old environment whatever the outcome. An
    // empty value is treated as not set.
    savedXdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    savedHome.empty() ? unsetenv("HOME") : setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(used, scratch / "home" / ".local" / "share" / "inkloop");
    EXPECT_FALSE(std::filesystem::exists("relative-data"));
}

// Here SDL starts normally and it is the display that refuses the window. The outcome is the same
// as with no display at all: one log line, the same exit code and no start callback.
TEST_F(ApplicationTest, DisplayThatWillNotOpenAWindowIsNoDisplay) {
    FakeDisplay display;
    display.opensWindow = false;
    ApplicationOptions options;
    options.dataDir = scratch / "data";
    bool started = false;
    Application::Callbacks callbacks;
    callbacks.start = [&](Application&) { return started = true; };
    LogCapture log;
    Application app(options, callbacks);
    app.SetDisplay(&display);
    EXPECT_EQ(app.Run(), Application::EXIT_NO_DISPLAY);
    EXPECT_TRUE(display.openedAsWindow);
    EXPECT_FALSE(started);  // the scene is not built for a window that is not there
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("--headless")) << log.Text();
}

}  // namespace
