#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inkloop {

// What the player or a test asked for on the command line.
struct CommandLine {
    bool headless = false;
    bool checkContent = false;
    bool help = false;
    bool version = false;
    // Headless screenshots of the level alone, without the interface (the level select's pictures).
    bool worldOnly = false;
    int level = 0;  // 0: the saved display level
    // A player's level file (NAME.xml, its NAME.config.xml beside it) played, or checked, instead.
    std::string levelFile;
    // A level file (NAME.xml) opened in the editor.
    std::string editFile;
    std::string dataDir;
    std::string resourcesDir;
    double maxSeconds = 0.0;  // 0: no limit in a window; headless runs default to DEFAULT_HEADLESS_SECONDS
    std::string replayFile;
    // World units added to every point of the replay (--replay-shift DX,DY).
    double replayShiftX = 0.0;
    double replayShiftY = 0.0;
    std::string expect;  // "", "win" or "lose"
    std::string recordFile;
    std::string screenshotFile;
    double screenshotAt = -1.0;  // seconds; below 0 means at exit
    std::string ads = "ready";
    int screenWidth = 1080;  // headless runs: the screen in pixels
    int screenHeight = 1920;

    static constexpr double DEFAULT_HEADLESS_SECONDS = 60.0;
    static constexpr int MAX_SCREEN_SIDE = 8192;

    // Options take their value as the next word or after "=". On a mistake
    // returns nothing and says what is wrong in error.
    [[nodiscard]] static std::optional<CommandLine> Parse(const std::vector<std::string>& arguments,
                                                          std::string& error);
    [[nodiscard]] static std::string Usage();
};

}  // namespace inkloop
