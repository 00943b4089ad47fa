#pragma once

#include <filesystem>
#include <string>

namespace inkloop::platform {

// How an Application runs. Plain values with defaults; the game's command line fills them.
struct ApplicationOptions {
    // Headless: no window, silent audio, the virtual clock (exactly 1/60 s a
    // frame), as fast as the machine goes. Otherwise a window on the real clock.
    bool headless = false;
    // Headless runs draw the scene offscreen when this is set or a screenshot
    // is asked for; window runs always draw.
    bool render = false;
    // Stop once this much real time (virtual in a headless run) has passed; 0 runs until asked to quit.
    double maxSeconds = 0.0;
    // Write a screenshot after the first frame at or after screenshotAt seconds; empty for none.
    std::filesystem::path screenshotPath;
    double screenshotAt = 0.0;
    // Saved data. Empty: a throw-away folder in a headless run, else
    // $XDG_DATA_HOME/inkloop when that is absolute, else ~/.local/share/inkloop.
    // Created when missing.
    std::filesystem::path dataDir;
    // The content folder; empty leaves Resources::Shared() as it is.
    std::filesystem::path resourcesDir;
    // Window runs: frames a second at most, whether or not vsync holds them back.
    int frameCap = 60;
    // Window runs: play sound through the sound card (silent otherwise).
    bool sound = true;
    std::string title = "inkloop";
    // Printed when there is no display: the command that runs the same thing headless.
    std::string headlessCommand = "inkloop --headless";
};

}  // namespace inkloop::platform
