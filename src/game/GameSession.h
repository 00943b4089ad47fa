#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace inkloop::platform {
class Scene;
class Prefs;
class PointerSource;
}  // namespace inkloop::platform

namespace inkloop {

class GameManager;

struct GameSessionOptions {
    std::filesystem::path resourcesDir;
    std::filesystem::path dataDir;
    bool throwAwayData = false;  // dataDir is deleted when the run ends
    int testLevel = 0;      // the level controller's testLevel: a display level to play instead of the saved one
    std::filesystem::path levelFile;
    std::filesystem::path gameProgram;  // the binary that proves player levels; empty: no proofs  // a player's level file to play instead; empty: the game's levels
    bool render = false;    // draw every frame into an offscreen surface (screenshots)
    bool drawOnRequest = false;  // with render: draw only the frames asked for (one screenshot)
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string adsMode = "ready";  // ready, never, skip or fail
    std::function<std::string()> today;  // the local date; unset: the device's calendar
};

// One run of the game: the engine services, the systems and the game scene
// built from Scenes/Game.xml. Headless runs and tests drive it frame by frame
// on the virtual clock; the window run drives the same scene.
class GameSession final {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    explicit GameSession(GameSessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads the settings and builds the scene; false with a reason when the
    // content cannot start at all (no scene file, a broken scene).
    [[nodiscard]] bool Start(std::string& error);

    // One frame of the virtual clock: exactly FRAME_SECONDS of real time.
    void RunFrame();
    void RunSeconds(double seconds);
    // A frame of the given length on a real clock (window runs).
    void RunFrame(float unscaledDelta, double realNow);

    [[nodiscard]] platform::Scene& Scene();
    [[nodiscard]] platform::Prefs& Prefs();
    [[nodiscard]] platform::PointerSource& Pointer();
    [[nodiscard]] GameManager* Manager();
    [[nodiscard]] double RealSeconds() const;
    // What RealSeconds will read after the next frame of the virtual clock.
    [[nodiscard]] double NextFrameSeconds() const;
    // With drawOnRequest: the next frame is drawn. DrawNow draws the scene as it stands.
    void DrawNextFrame();
    void DrawNow();
    [[nodiscard]] const GameSessionOptions& Options() const { return options; }
    // Writes the last rendered frame as PNG; false when nothing was rendered.
    bool SaveScreenshot(const std::filesystem::path& file);
    void Pause(bool paused);
    void Quit();

    struct Engine;

private:
    GameSessionOptions options;
    std::unique_ptr<Engine> engine;
    long frame = 0;
};

}  // namespace inkloop
