// What one frame costs to draw in the offscreen (software) backend with a
// whole ink's worth of dots on screen (1200, as eight drawn rings), without
// and with the drawing magnifier, whose lens camera draws the world round the
// finger a second time into its round view. Only the drawing is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "drawing/DotLineFactory.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

constexpr int RINGS = 8;
// Integer division: 1200 dots over 8 rings gives 150 each. A dot count that is not a multiple of
// RINGS would lay fewer dots than the whole ink.
constexpr int DOTS_PER_RING = Constants::DOT_COUNT / RINGS;
constexpr float DOT_GAP = 0.05f;

// Two columns and four rows, with ring / 2 as an integer row: ring 0 sits at (-2.5, -6), ring 1 at
// (2.5, -6) and ring 7 at (2.5, 6).
Vec2 RingCentre(int ring) { return {ring % 2 == 0 ? -2.5f : 2.5f, -6.0f + 4.0f * static_cast<float>(ring / 2)}; }

// A started game with the dots laid and, if asked, a finger held down. If the session fails to
// start, render stays null, and RenderFrames tests that before it uses the scene.
struct DotsScene {
    std::filesystem::path data;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ReplayPlayer> finger;
    RenderSystem* render = nullptr;

    explicit DotsScene(bool magnifier) {
        // SDL picks its drivers when its subsystems start, so both variables are set before the
        // session exists; the last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        data = std::filesystem::temp_directory_path() / ("inkloop-bench-magnifier-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        GameSessionOptions options;
        options.resourcesDir = std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources";
        options.dataDir = data;
        options.testLevel = 1;
        options.render = true;
        session = std::make_unique<GameSession>(options);
        std::string error;
        if (!session->Start(error)) {
            Log::Error("bench: " + error);
            return;
        }
        render = session->Scene().GetSystem<RenderSystem>();
        LayDots();
        if (magnifier) {
            HoldFingerOnARing();
        }
        // One second outlasts the half second the magnifier waits for. The scene without it runs
        // just as long, so both reach the timed part at the same age.
        session->RunSeconds(1.0);
    }

    ~DotsScene() {
        // The player reads the session's pointer source and clock, so it goes first; the data
        // folder goes last, once no session can use it.
        finger.reset();
        session.reset();
        std::filesystem::remove_all(data);
    }

    void LayDots() {
        std::string error;
        const auto dot = GameContext::Templates().Load("Prefabs/Dots/Dot", error);
        SceneObject* env = session->Manager()->env ? &session->Manager()->env->GetObject() : nullptr;
        // The radius whose circumference holds the dots at their gap: 150 * 0.05 = 7.5 units
        // round, so about 1.19.
        const float radius = DOTS_PER_RING * DOT_GAP / (2.0f * PI);
        for (int ring = 0; ring < RINGS; ++ring) {
            for (int i = 0; i < DOTS_PER_RING; ++i) {
                const float a = 2.0f * PI * static_cast<float>(i) / DOTS_PER_RING;
                const Vec2 p = RingCentre(ring) + Vec2{std::cos(a), std::sin(a)} * radius;
                if (dot != nullptr) {
                    (void)dot->Instantiate(session->Scene(), env, {p.x, p.y, 0.0f}, {}, error);
                }
            }
        }
    }

    // A press on the rim of the second ring, held: the magnifier shows after half a second.
    void HoldFingerOnARing() {
        const float radius = DOTS_PER_RING * DOT_GAP / (2.0f * PI);
        // Ring 2 is the left one of the second row, centred on (-2.5, -2), so the press lands near
        // (-1.01, -2), 0.3 outside the circle of dots.
        const Vec2 world = RingCentre(2) + Vec2{radius + 0.3f, 0.0f};
        const Vec2 pixels = Camera::Main(session->Scene())->WorldToScreen({world.x, world.y, 0.0f});
        std::ostringstream text;
        // There is no release row, so the finger stays down for the rest of the scene.
        text << "0 press " << pixels.x << " " << pixels.y << "\n";
        std::string error;
        auto replay = Replay::Parse(text.str(), &error);
        // Replay times count from here, so the press at 0 is due at once. The clock captures this,
        // so the scene must stay at its address while the player lives.
        const double start = session->RealSeconds();
        finger = std::make_unique<ReplayPlayer>(std::move(*replay), session->Pointer(),
                                                [this, start] { return session->RealSeconds() - start; });
    }
};

void RenderFrames(benchmark::State& state, bool magnifier) {
    DotsScene world(magnifier);
    if (world.render == nullptr) {
        state.SkipWithError("the game did not start");
        return;
    }
    DotLineFactory* factory = DotLineFactory::Instance();
    // Checked in both directions: a lens that failed to appear, or one showing in the plain run,
    // would put the figure under the wrong name.
    const bool shown = factory != nullptr && factory->magnify && factory->magnify->ActiveSelf();
    if (shown != magnifier) {
        state.SkipWithError("the magnifier is not as asked");
        return;
    }
    for (auto _ : state) {
        world.render->RenderFrame();
    }
    state.counters["cameras"] = static_cast<double>(Camera::All(world.session->Scene()).size());
}

void BM_Frame1200Dots(benchmark::State& state) { RenderFrames(state, false); }
void BM_Frame1200DotsMagnifier(benchmark::State& state) { RenderFrames(state, true); }

}  // namespace

BENCHMARK(BM_Frame1200Dots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame1200DotsMagnifier)->Unit(benchmark::kMillisecond);
