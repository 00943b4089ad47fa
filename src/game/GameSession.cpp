/*
 * Runs the game without a window by putting engine services that it owns around a GameWorld and
 * stepping them frame by frame. Start wires the services to the scene and builds the world on top;
 * after that the RunFrame calls set the current real time and pass it to the frame loop. The
 * pointer reads that same time, so input and frames share one clock. Start has to come before
 * Prefs, which reaches into the world created there.
 */
#include "game/GameSession.h"

#include "game/GameContext.h"
#include "game/GameManager.h"
#include "game/GameWorld.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/storage/Prefs.h"

namespace inkloop {

// Members are destroyed from last to first, so the world, whose shutdown still uses the scene and
// the pointer, goes before both of them.
struct GameSession::Engine {
    platform::Scene scene;
    platform::FrameLoop loop{scene};
    platform::PointerSource pointer;
    platform::AudioSystem audio{platform::AudioBackendKind::Silent};
    platform::RecordingHaptics haptics;
    std::unique_ptr<platform::RenderSystem> render;
    std::unique_ptr<GameWorld> world;
    double realNow = 0.0;
    // Time and frame number of the last frame run with a caller's clock; the virtual clock counts
    // on from this pair. Both are 0 until such a frame is run.
    double jumpedTo = 0.0;
    long framesAtJump = 0;
};

GameSession::GameSession(GameSessionOptions value) : options(std::move(value)), engine(std::make_unique<Engine>()) {}

GameSession::~GameSession() {
    if (engine->world) {
        engine->world->Shutdown();
    }
}

bool GameSession::Start(std::string& error) {
    Engine& e = *engine;
    // Set before the world is built, because Build measures the visible world from the screen's
    // size.
    platform::Screen::SetSize(options.screenWidth, options.screenHeight);
    e.scene.MakeActive();
    e.pointer.SetClock([this] { return RealSeconds(); });
    e.scene.AddSystem(e.pointer);
    e.scene.AddSystem(e.audio);
    auto resources = std::make_shared<platform::Resources>(options.resourcesDir);
    if (options.render) {
        e.render = std::make_unique<platform::RenderSystem>(e.scene, resources.get());
        if (!e.render->Open(platform::RenderSettings{})) {
            error = "the offscreen renderer cannot be opened";
            return false;
        }
        e.render->SetDrawOnRequest(options.drawOnRequest);
        e.scene.AddSystem(*e.render);
    }
    GameWorld::Setup setup;
    setup.scene = &e.scene;
    setup.audio = &e.audio;
    setup.haptics = &e.haptics;
    setup.pointer = &e.pointer;
    setup.resources = resources;
    setup.dataDir = options.dataDir;
    setup.throwAwayData = options.throwAwayData;
    setup.testLevel = options.testLevel;
    setup.levelFile = options.levelFile;
    setup.gameProgram = options.gameProgram;
    setup.adsMode = options.adsMode;
    setup.today = options.today;
    e.world = std::make_unique<GameWorld>(setup);
    return e.world->Build(error);
}

void GameSession::RunFrame() {
    // Read before the frame number is raised: NextFrameSeconds adds the coming frame itself.
    engine->realNow = NextFrameSeconds();
    ++frame;
    engine->loop.RunFrame(static_cast<float>(FRAME_SECONDS), engine->realNow);
}

double GameSession::NextFrameSeconds() const {
    // Whole frames counted from the last jump keep the virtual clock exact.
    return engine->jumpedTo + static_cast<double>(frame + 1 - engine->framesAtJump) * FRAME_SECONDS;
}

void GameSession::DrawNextFrame() {
    if (engine->render) {
        engine->render->DrawNextFrame();
    }
}

void GameSession::DrawNow() {
    if (engine->render) {
        engine->render->RenderFrame();
    }
}

void GameSession::RunFrame(float unscaledDelta, double realNow) {
    ++frame;
    engine->realNow = realNow;
    engine->jumpedTo = realNow;
    // Taken after the increment, so that the next virtual frame lies one FRAME_SECONDS after
    // realNow and not two.
    engine->framesAtJump = frame;
    engine->loop.RunFrame(unscaledDelta, realNow);
}

void GameSession::RunSeconds(double seconds) {
    // Rounds to the nearest whole frame: 0.02 s is 1.2 frames and runs 1, while less than half a
    // frame runs none.
    const long frames = static_cast<long>(seconds / FRAME_SECONDS + 0.5);
    for (long i = 0; i < frames; ++i) {
        RunFrame();
    }
}

platform::Scene& GameSession::Scene() { return engine->scene; }

platform::Prefs& GameSession::Prefs() { return engine->world->Prefs(); }

platform::PointerSource& GameSession::Pointer() { return engine->pointer; }

GameManager* GameSession::Manager() { return GameManager::Instance(); }

double GameSession::RealSeconds() const { return engine->realNow; }

bool GameSession::SaveScreenshot(const std::filesystem::path& file) {
    return engine->render && engine->render->SaveScreenshot(file.string());
}

void GameSession::Pause(bool paused) { engine->scene.BroadcastApplicationPause(paused); }

// The world object stays, so Prefs can still be reached; the destructor's later Shutdown finds the
// work done and returns.
void GameSession::Quit() {
    if (engine->world) {
        engine->world->Shutdown();
    }
}

}  // namespace inkloop
