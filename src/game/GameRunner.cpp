#include "game/GameRunner.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "drawing/DotLineFactory.h"
#include "editor/EditorHost.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "game/GameWorld.h"
#include "game/LevelFile.h"
#include "game/LevelSource.h"
#include "game/ProcessThumbnailRenderer.h"
#include "platform/app/Application.h"
#include "platform/app/StopSignals.h"
#include "platform/content/Resources.h"
#include "platform/core/ChildProcess.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ScratchFolder.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/render/Screen.h"
#include "platform/services/Json.h"
#include "platform/ui/Canvas.h"
#include "ui/Adapter.h"
#include "ui/UIManager.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_UNEXPECTED = 1;
constexpr int EXIT_NOT_STARTED = 3;
constexpr int EXIT_NOT_WRITTEN = 4;  // a screenshot or recording asked for was not written
// A run ended by SIGTERM or SIGINT exits with 128 + the signal, as a shell reports it.
constexpr int EXIT_SIGNAL_BASE = 128;

struct RunResult {
    int level = 0;
    int realLevel = 0;
    std::string levelFile;  // a player level: level and real_level stay 0
    std::string result = "timeout";
    double seconds = 0.0;
    int wins = 0;
    int losses = 0;
};

std::string JsonLine(const RunResult& run) {
    DotLineFactory* factory = DotLineFactory::Instance();
    std::ostringstream json;
    json << "{\"level\":" << run.level << ",\"real_level\":" << run.realLevel;
    if (!run.levelFile.empty()) {
        std::string file;
        platform::Json::AppendString(file, run.levelFile);
        json << ",\"level_file\":" << file;
    }
    json << ",\"result\":\"" << run.result
         << "\",\"seconds\":" << run.seconds << ",\"ink_used\":" << (factory ? factory->UsedInk() : 0)
         << ",\"strokes\":" << (factory ? factory->StrokeCount() : 0) << ",\"wins\":" << run.wins
         << ",\"losses\":" << run.losses << ",\"coins\":" << GameGlobalStatic::coin << "}";
    return json.str();
}

// A replay of several levels goes on to the next when one of them has been
// won and the next has started (after the win panel was left).
class LevelFollower final {
public:
    LevelFollower(GameManager& manager, platform::ReplayPlayer* player)
        : manager(manager), player(player), starts(manager.LevelStartCount()), winsBefore(manager.WinCount()) {}

    void AfterFrame() {
        if (manager.LevelStartCount() == starts) {
            return;
        }
        starts = manager.LevelStartCount();
        if (player != nullptr && manager.WinCount() > winsBefore) {
            winsBefore = manager.WinCount();
            player->NextLevel();
        }
    }

private:
    GameManager& manager;
    platform::ReplayPlayer* player;
    int starts;
    int winsBefore;
};

// Seconds since the current level started, the clock of replays; before
// there is a level controller, seconds since the run started.
double SinceLevelStart(const GameManager* manager, double now) {
    return manager ? manager->SecondsSinceLevelStart(now) : now;
}

double SinceLevelStart(GameSession& session) { return SinceLevelStart(session.Manager(), session.RealSeconds()); }

// Replay pixels span the visible world (1080 of them its width, 1920 its
// height), y down, so a shift in world units becomes one in pixels here.
void ShiftReplay(platform::Replay& replay, const CommandLine& commandLine) {
    if (commandLine.replayShiftX == 0.0 && commandLine.replayShiftY == 0.0) {
        return;
    }
    const double pixelsPerUnitX = platform::Replay::SCREEN_WIDTH / (2.0 * GameGlobalStatic::viewHalfWidth);
    const double pixelsPerUnitY = platform::Replay::SCREEN_HEIGHT / (2.0 * GameGlobalStatic::viewHalfHeight);
    replay.Shift(static_cast<float>(commandLine.replayShiftX * pixelsPerUnitX),
                 static_cast<float>(-commandLine.replayShiftY * pixelsPerUnitY));
}

// --record in a headless run writes what the pointer does, a replay's samples
// included; nothing when no recording was asked for.
bool OpenRecorder(const CommandLine& commandLine, GameSession& session,
                  std::unique_ptr<platform::ReplayRecorder>& recorder) {
    if (commandLine.recordFile.empty()) {
        return true;
    }
    recorder = std::make_unique<platform::ReplayRecorder>(session.Pointer(),
                                                          [&session] { return SinceLevelStart(session); });
    return recorder->Open(commandLine.recordFile);
}

// A window's replay is recorded in the play column's own pixels, as a headless
// run plays it back, whatever the window's size is now.
void FollowPlayColumn(platform::ReplayRecorder& recorder) {
    const platform::Rect column = Adapter::PlayColumnPixels(platform::Screen::Width(), platform::Screen::Height());
    recorder.SetScreenArea({column.x, column.y}, column.width, column.height);
}

int ExitCode(const RunResult& run, const CommandLine& commandLine, bool outputsWritten, int stopSignal) {
    if (run.result == "stopped") {
        return EXIT_SIGNAL_BASE + stopSignal;
    }
    if (run.result == "error") {
        return EXIT_NOT_STARTED;
    }
    if (!outputsWritten) {
        return EXIT_NOT_WRITTEN;
    }
    if (!commandLine.expect.empty() && commandLine.expect != run.result) {
        return EXIT_UNEXPECTED;
    }
    return 0;
}

}  // namespace

int RunHeadless(const CommandLine& commandLine, const fs::path& resources) {
    // Before anything starts SDL, which would take the two signals for itself.
    platform::StopSignals stopSignals;
    const platform::ScratchFolder scratch("inkloop-run");
    GameSessionOptions options;
    options.resourcesDir = resources;
    options.dataDir = commandLine.dataDir.empty() ? scratch.Path() : fs::path(commandLine.dataDir);
    options.throwAwayData = commandLine.dataDir.empty();
    options.testLevel = commandLine.level;
    options.levelFile = commandLine.levelFile;
    options.render = !commandLine.screenshotFile.empty();
    options.drawOnRequest = true;  // one screenshot: only the frame it saves is drawn
    options.adsMode = commandLine.ads;
    options.screenWidth = commandLine.screenWidth;
    options.screenHeight = commandLine.screenHeight;

    GameSession session(options);
    std::string error;
    RunResult run;
    if (!session.Start(error)) {
        run.result = "error";
        platform::Log::Error(error);
        std::cout << JsonLine(run) << std::endl;
        return EXIT_NOT_STARTED;
    }
    if (commandLine.worldOnly) {
        for (const auto& canvas : session.Scene().FindObjectsOfType<platform::Canvas>()) {
            canvas->GetObject().SetActive(false);
        }
    }
    GameManager* manager = session.Manager();
    if (LevelSource::Current().IsPlayerLevel()) {
        run.levelFile = LevelSource::Current().SourceName();
    } else {
        run.level = GameGlobalStatic::currentLevel;
        run.realLevel = GameGlobalStatic::RealLevel();
    }

    std::unique_ptr<platform::ReplayPlayer> player;
    if (!commandLine.replayFile.empty()) {
        auto replay = platform::Replay::Load(commandLine.replayFile);
        if (!replay) {
            run.result = "error";
            std::cout << JsonLine(run) << std::endl;
            return EXIT_NOT_STARTED;
        }
        ShiftReplay(*replay, commandLine);
        player = std::make_unique<platform::ReplayPlayer>(std::move(*replay), session.Pointer(),
                                                          [&session] { return SinceLevelStart(session); });
    }
    std::unique_ptr<platform::ReplayRecorder> recorder;
    if (!OpenRecorder(commandLine, session, recorder)) {
        run.result = "error";
        std::cout << JsonLine(run) << std::endl;
        return EXIT_NOT_STARTED;
    }

    bool screenshotTaken = false;
    auto takeScreenshot = [&] {
        if (!screenshotTaken && !commandLine.screenshotFile.empty()) {
            screenshotTaken = session.SaveScreenshot(commandLine.screenshotFile);
            if (!screenshotTaken) {
                platform::Log::Error("the screenshot " + commandLine.screenshotFile + " could not be written");
            }
        }
    };

    if (manager == nullptr || !manager->IsLevelPlayable()) {
        run.result = "error";
    }
    // The run ends at the first loss, or once every level of the replay is won.
    const int levelsToWin = player ? player->LevelCount() : 1;
    std::optional<LevelFollower> follower;
    if (manager != nullptr) {
        follower.emplace(*manager, player.get());
    }
    const bool screenshotAtTime = !commandLine.screenshotFile.empty() && commandLine.screenshotAt >= 0;
    while (run.result == "timeout" && session.RealSeconds() < commandLine.maxSeconds) {
        if (stopSignals.Received() != 0) {
            run.result = "stopped";
            break;
        }
        if (screenshotAtTime && !screenshotTaken && session.NextFrameSeconds() >= commandLine.screenshotAt) {
            session.DrawNextFrame();
        }
        session.RunFrame();
        if (commandLine.screenshotAt >= 0 && session.RealSeconds() >= commandLine.screenshotAt) {
            takeScreenshot();
        }
        follower->AfterFrame();
        run.wins = manager->WinCount();
        run.losses = manager->LoseCount();
        if (run.losses > 0) {
            run.result = "lose";
        } else if (run.wins >= levelsToWin) {
            run.result = "win";
        }
    }
    run.seconds = session.RealSeconds();
    if (!screenshotTaken && !commandLine.screenshotFile.empty()) {
        session.DrawNow();  // the level as it ended
    }
    takeScreenshot();
    std::cout << JsonLine(run) << std::endl;
    session.Quit();
    const bool written = (commandLine.screenshotFile.empty() || screenshotTaken) && (!recorder || recorder->IsOpen());
    return ExitCode(run, commandLine, written, stopSignals.Received());
}

int RunWindow(const CommandLine& commandLine, const fs::path& resources) {
    platform::ApplicationOptions options;
    options.headless = false;
    options.maxSeconds = commandLine.maxSeconds;
    options.dataDir = commandLine.dataDir;
    // The renderer reads pictures and fonts from the shared content folder: the
    // game's own, which must outlive the application.
    auto content = std::make_shared<platform::Resources>(resources);
    platform::Resources::SetShared(content);
    options.screenshotPath = commandLine.screenshotFile;
    options.screenshotAt = commandLine.screenshotAt < 0 ? 0.0 : commandLine.screenshotAt;
    options.headlessCommand = "./run.sh --headless --level 1";

    std::unique_ptr<GameWorld> world;
    std::unique_ptr<platform::ReplayRecorder> recorder;
    EditorHost editor;
    platform::Application::Callbacks callbacks;
    callbacks.start = [&](platform::Application& app) {
        GameWorld::Setup setup;
        setup.scene = &app.GetScene();
        setup.audio = &app.Audio();
        setup.haptics = &app.GetHaptics();
        setup.pointer = &app.Pointer();
        setup.resources = content;
        setup.dataDir = app.DataDir();
        setup.testLevel = commandLine.level;
        setup.levelFile = commandLine.levelFile;
        setup.gameProgram = platform::ChildProcess::ThisProgram();
        setup.adsMode = commandLine.ads;
        setup.adsWaitForClose = true;
        setup.thumbnailRenderer = std::make_shared<ProcessThumbnailRenderer>(
            platform::ChildProcess::ThisProgram(), content->Root(), LevelFile::CountIn(*content));
        world = std::make_unique<GameWorld>(setup);
        std::string error;
        if (!world->Build(error)) {
            platform::Log::Error(error);
            return false;
        }
        if (!editor.Start({&app.GetScene(), &app.Pointer(), app.DataDir(), [&app] { return app.RealSeconds(); }},
                          commandLine.editFile, error)) {
            platform::Log::Error(error);
            return false;
        }
        if (!commandLine.recordFile.empty()) {
            recorder = std::make_unique<platform::ReplayRecorder>(
                app.Pointer(), [&app] { return SinceLevelStart(GameManager::Instance(), app.RealSeconds()); });
            if (!recorder->Open(commandLine.recordFile)) {
                recorder.reset();
            }
        }
        return true;
    };
    // The keys press the interface's buttons (the editor's first, while it is
    // open); closing the window quits, once the editor has asked about unsaved work.
    callbacks.key = [&editor](platform::DesktopKey key) {
        if (editor.OnKey(key)) {
            return;
        }
        if (UIManager* ui = UIManager::Instance()) {
            ui->OnDesktopKey(key);
        }
    };
    callbacks.frame = [&editor, &recorder](platform::Application&) {
        editor.AfterFrame();
        if (recorder) {
            FollowPlayColumn(*recorder);
        }
    };
    callbacks.closing = [&editor](platform::Application& app) {
        return editor.OnClosing([&app] { app.RequestQuit(); });
    };
    callbacks.stop = [&](platform::Application&) {
        editor.Stop();
        recorder.reset();
        if (world) {
            world->Shutdown(false);
        }
    };
    platform::Application app(options, callbacks);
    const int result = app.Run();
    // The game's systems are registered on the application's scene: the game
    // goes while that scene still stands, not after the application is gone.
    recorder.reset();
    world.reset();
    return result;
}

}  // namespace inkloop
