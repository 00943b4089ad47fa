/*
 * Assembles the playable game on a scene supplied by the caller and takes it apart again. Build
 * reads the settings, creates the systems and services, publishes them through static bindings,
 * and only then instantiates the scene and wakes it, so that components find everything in place.
 * Shutdown goes the other way: it clears the scene while the services are still bound, then
 * removes the systems and resets the bindings. Since those bindings are shared by the whole
 * process, two worlds cannot be in use at the same time.
 */
#include "game/GameWorld.h"

#include <algorithm>

#include "drawing/DotLineFactory.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelProof.h"
#include "game/LevelSource.h"
#include "game/PlayerLevelFiles.h"
#include "game/PlayerLevelPack.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Resources.h"
#include "platform/core/ContentLimits.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/input/PointerListener.h"
#include "platform/input/PointerSource.h"
#include "platform/ui/EventSystem.h"
#include "ui/LevelThumbnails.h"
#include "world/BirdRequests.h"
#include "world/LevelLoseRequests.h"
#include "world/PathGraphRequests.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/PathGraph.h"
#include "platform/render/Screen.h"
#include "ui/Adapter.h"
#include "ui/ScaleThenDestroy.h"

namespace inkloop {

namespace {
// The game's advert placements, announced by the local service.
const std::vector<std::string> PLACEMENTS = {"video", "rewardedVideo", "LevelTip", "StoreLimitCountRewarded",
                                             "StorePopLimitCountRewarded"};

// The bird reaches the controllers only through these.
void BindBirdRequests() {
    // The callbacks look up their controller when they are called, not when they are bound, so
    // they can be set before the scene exists. Without a controller the bird starts as
    // PLAYER_IDLE.
    BirdRequests::initialStatus = [] {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr ? manager->initPlayerStatus : Constants::PLAYER_IDLE;
    };
    BirdRequests::winEffects = [] {
        DotLineFactory* factory = DotLineFactory::Instance();
        // Without a factory the bird gets an empty routine instead of the win effects.
        return factory != nullptr ? factory->DoWinFx() : platform::Routine();
    };
    BirdRequests::beginWin = [] {
        if (GameManager* manager = GameManager::Instance()) {
            manager->BeginWin();
        }
    };
    BirdRequests::popTarget = [](platform::SceneObject& target) { target.AddComponent<ScaleThenDestroy>(); };
}
}  // namespace

// Hands the pointer to the interface so that buttons click and presses over
// the interface are known.
struct GameWorld::UiPointer final : platform::PointerListener {
    // Keeps a reference, so the event system has to outlive this listener's registration; Shutdown
    // removes it from the pointer.
    explicit UiPointer(platform::EventSystem& events) : events(events) {}
    void OnPointerPress(const platform::PointerSample& sample) override { events.PointerDown(sample.position); }
    void OnPointerDrag(const platform::PointerSample& sample) override { events.PointerDrag(sample.position); }
    void OnPointerRelease(const platform::PointerSample& sample) override { events.PointerUp(sample.position); }
    platform::EventSystem& events;
};

GameWorld::GameWorld(Setup value) : setup(std::move(value)) {}

// Covers a world whose owner did not shut it down; after an explicit Shutdown this call returns at
// once.
GameWorld::~GameWorld() { Shutdown(); }

// Returns the parsed layers, or nothing with the reason in error. Unlike the limits and the
// navigation settings, this file is required.
std::optional<platform::PhysicsSettings> GameWorld::LoadLayers(const platform::Resources& resources,
                                                                std::string& error) {
    const std::string name = platform::PhysicsSettings::RESOURCE_NAME;
    auto text = resources.ReadText(name, ".xml");
    if (!text) {
        error = name + ".xml:0: missing: the game's layers and collision matrix";
        return std::nullopt;
    }
    auto settings = platform::PhysicsSettings::Parse(std::move(*text), name + ".xml", error);
    if (!settings) {
        return std::nullopt;
    }
    // A layer the game names but the settings lack would put objects on no layer at all.
    for (std::string_view layer : Constants::LAYERS) {
        // Compares names exactly, so a layer spelled with different capitals counts as undefined.
        const bool defined = std::any_of(settings->LayerList().begin(), settings->LayerList().end(),
                                         [layer](const auto& known) { return known.name == layer; });
        if (!defined) {
            error = name + ".xml:1: the game needs the layer '" + std::string(layer) + "'";
            return std::nullopt;
        }
    }
    // Reached only when each needed layer was found, so a rejected file defines nothing.
    settings->DefineLayers();
    return settings;
}

// True means that the limits can be used, whether read from the file or left at their defaults;
// false means that a file is there but could not be loaded.
bool GameWorld::LoadLimits(const platform::Resources& resources, std::string& error) {
    platform::ContentLimits& limits = platform::ContentLimits::Current();
    // The limits are shared, so values from an earlier world are dropped first. A file that fails
    // to load therefore leaves the defaults behind, not the old numbers.
    limits = platform::ContentLimits{};
    if (!resources.Find(LIMITS_RESOURCE, {".xml"})) {
        return true;  // the defaults
    }
    auto loaded = platform::DataAsset::Load<platform::ContentLimits>(resources, LIMITS_RESOURCE, "Limits", error);
    if (!loaded) {
        return false;
    }
    limits = *loaded;
    return true;
}

std::optional<platform::NavSettings> GameWorld::LoadNavigation(const platform::Resources& resources,
                                                                std::string& error) {
    const auto file = resources.Find(NAVIGATION_RESOURCE, {".xml"});
    // A missing file is no error and gives default settings; only a file that is present but
    // cannot be loaded stops the build.
    if (!file) {
        return platform::NavSettings{};
    }
    std::string reason;
    auto navigation = platform::NavSettings::Load(*file, reason);
    if (!navigation) {
        error = std::string(NAVIGATION_RESOURCE) + ".xml:0: " + reason;
    }
    return navigation;
}

// Returns false with the reason in error at the first step that cannot go on. A failure before the
// systems are created leaves their pointers null, while one in the scene template leaves them
// registered and bound; Shutdown copes with both.
bool GameWorld::Build(std::string& error) {
    platform::Scene& scene = *setup.scene;
    scene.MakeActive();
    auto settings = LoadLayers(*setup.resources, error);
    if (!settings || !LoadLimits(*setup.resources, error)) {
        return false;
    }
    auto navigation = LoadNavigation(*setup.resources, error);
    if (!navigation) {
        return false;
    }
    RegisterComponents();

    // Data that is deleted after the run does not need durable writes, hence the choice of
    // durability by throwAwayData.
    prefs = std::make_unique<platform::Prefs>(
        setup.dataDir, platform::Prefs::DEFAULT_BUSY_TIMEOUT,
        setup.throwAwayData ? platform::Prefs::Durability::ThrowAway : platform::Prefs::Durability::Durable);
    templates = std::make_unique<platform::TemplateLibrary>(*setup.resources);
    physics = std::make_unique<platform::PhysicsWorld>(scene, *settings);
    tweens = std::make_unique<platform::Tweens>(scene);
    eventSystem = std::make_unique<platform::EventSystem>(scene);
    if (setup.pointer != nullptr) {
        uiPointer = std::make_unique<UiPointer>(*eventSystem);
        setup.pointer->AddListener(uiPointer.get());
    }
    auto mode = platform::ParseAdMode(setup.adsMode);
    // An adsMode that does not parse plays as Ready instead of failing the build.
    ads = std::make_unique<platform::LocalAdService>(mode.value_or(platform::AdMode::Ready));
    ads->SetPlacements(PLACEMENTS);  // the interface initialises the service at its start-up
    advertCard = std::make_unique<platform::AdvertCard>(scene);
    ads->SetCard(advertCard.get());
    ads->SetWaitForClose(setup.adsWaitForClose);
    analytics = std::make_unique<platform::LocalAnalytics>();
    // The game runs on without recorded analytics, so a data folder that cannot be written costs a
    // warning here and not the start.
    if (!analytics->Open(setup.dataDir)) {
        platform::Log::Warning("analytics are not recorded: " + setup.dataDir.string() + " is not writable");
    }
    // Takes the navigation settings by move; they must not be read after this line.
    pathGraph = std::make_unique<platform::PathGraph>(*physics, std::move(*navigation));
    // Each system added here has to appear in Shutdown's list too, or the scene would keep a
    // reference to it after this world is gone.
    scene.AddSystem(*physics);
    scene.AddSystem(*pathGraph);
    scene.AddSystem(*tweens);
    scene.AddSystem(*eventSystem);
    scene.AddSystem(*ads);
    // Both callbacks hold a plain pointer to the graph without owning it, which is why Shutdown
    // has to clear them before the graph is destroyed.
    PathGraphRequests::updateWithinBounds = [graph = pathGraph.get()](const platform::NavBounds& bounds) {
        graph->UpdateBounds(bounds);
    };
    PathGraphRequests::setVisibleWorld = [graph = pathGraph.get()](const platform::NavBounds& visibleWorld) {
        graph->SetVisibleWorld(visibleWorld);
    };

    GameContext::Services services;
    services.scene = &scene;
    services.prefs = prefs.get();
    services.resources = setup.resources.get();
    services.templates = templates.get();
    services.ads = ads.get();
    services.analytics = analytics.get();
    services.haptics = setup.haptics;
    services.today = setup.today;
    GameContext::Bind(services);
    // Static game values outlive a world, so they are reset before the scene is built; otherwise a
    // second run in one process would start from the first run's values.
    GameGlobalStatic::ResetDefaults();
    LevelSource::Use(setup.levelFile.empty() ? LevelSource::Content() : LevelSource::PlayerFile(setup.levelFile));
    LevelLoseRequests::lose = [] {
        if (GameManager* manager = GameManager::Instance()) {
            manager->Lose();
        }
    };
    BindBirdRequests();
    BindThumbnails();
    if (!setup.gameProgram.empty()) {
        // Made only when a program is given to run the proofs; without one nothing is bound here.
        proof = std::make_unique<LevelProof>(setup.gameProgram, setup.resources->Root(), setup.dataDir);
        LevelProof::Bind(proof.get());
    }
    playerLevels = std::make_unique<PlayerLevelPack>(PlayerLevelFiles::FolderIn(setup.dataDir));
    PlayerLevelPack::Bind(playerLevels.get());

    auto sceneTemplate = templates->Load("Scenes/Game", error);
    if (!sceneTemplate) {
        return false;
    }
    // The objects exist but are not awake yet, which leaves room to set the test level and the
    // visible world before any level is built.
    platform::Ref<platform::SceneObject> root = sceneTemplate->InstantiateDormant(scene, nullptr, error);
    if (!root) {
        return false;
    }
    // 0 keeps the testLevel that the scene itself gives; a value such as 7 replaces it.
    if (setup.testLevel > 0) {
        for (auto& manager : root->GetComponentsInChildren<GameManager>(true)) {
            manager->testLevel = setup.testLevel;
        }
    }
    MeasureVisibleWorld();
    // Has to come last: the level controller starts the game from here and needs the services, the
    // level source and the measured world.
    scene.Wake(*root);
    return true;
}

void GameWorld::BindThumbnails() {
    // Gives the time of a level's file, so level 12 is looked up as Levels/12.xml. It shares
    // ownership of the resources, so they stay alive as long as the callback does.
    auto levelFileTime = [resources = setup.resources](int realLevel) -> std::optional<std::filesystem::file_time_type> {
        auto file = resources->Find("Levels/" + std::to_string(realLevel), {".xml"});
        std::error_code error;
        const auto time = file ? std::filesystem::last_write_time(*file, error) : std::filesystem::file_time_type{};
        // Both checks are needed: with no file the error code stays clear, and with a file the
        // time may still be unreadable.
        return file && !error ? std::optional(time) : std::nullopt;
    };
    thumbnails = std::make_unique<LevelThumbnails>(setup.dataDir / "thumbnails", levelFileTime, setup.thumbnailRenderer);
    LevelThumbnails::Bind(thumbnails.get());
}

// The visible world as the scene's Adapter will fit it to the screen, known
// before the scene wakes so that the first level is built on the right graph.
void GameWorld::MeasureVisibleWorld() {
    const Adapter::Fit fit = Adapter::FitScreen(platform::Screen::Width(), platform::Screen::Height());
    GameGlobalStatic::viewHalfHeight = fit.halfHeight;
    GameGlobalStatic::viewHalfWidth = fit.halfWidth;
    // The bounds are left, right, bottom and top around the origin: half sizes of 3 and 5 give -3
    // to 3 across and -5 to 5 upwards. The path graph must already exist when this runs.
    pathGraph->SetVisibleWorld({-fit.halfWidth, fit.halfWidth, -fit.halfHeight, fit.halfHeight});
}

// May be called repeatedly; only the first call does the work. With notifyQuit false the scene is
// cleared without telling its components that the application quits.
void GameWorld::Shutdown(bool notifyQuit) {
    if (shutDown || setup.scene == nullptr) {
        return;
    }
    // Set before the work starts, so that a call made from within the teardown returns at once.
    shutDown = true;
    platform::Scene& scene = *setup.scene;
    if (notifyQuit) {
        scene.BroadcastApplicationQuit();
    }
    // Components are destroyed while the systems, callbacks and services are still in place,
    // because their own cleanup may use them.
    scene.Clear();
    // The pointers are null when Build stopped before creating the systems. The casts give the
    // list one common element type.
    for (platform::EngineSystem* system :
         {static_cast<platform::EngineSystem*>(physics.get()), static_cast<platform::EngineSystem*>(pathGraph.get()),
          static_cast<platform::EngineSystem*>(tweens.get()), static_cast<platform::EngineSystem*>(eventSystem.get()),
          static_cast<platform::EngineSystem*>(ads.get())}) {
        if (system != nullptr) {
            scene.RemoveSystem(*system);
        }
    }
    if (uiPointer && setup.pointer != nullptr) {
        setup.pointer->RemoveListener(uiPointer.get());
    }
    // These statics would otherwise outlive the world; some of them point straight at objects that
    // it owns.
    LevelLoseRequests::lose = nullptr;
    BirdRequests::initialStatus = nullptr;
    BirdRequests::winEffects = nullptr;
    BirdRequests::beginWin = nullptr;
    BirdRequests::popTarget = nullptr;
    PathGraphRequests::updateWithinBounds = nullptr;
    PathGraphRequests::setVisibleWorld = nullptr;
    LevelThumbnails::Bind(nullptr);
    LevelProof::Bind(nullptr);
    PlayerLevelPack::Bind(nullptr);
    // Goes back to the game's own levels, so that a player's file chosen for this run does not
    // carry over to the next world.
    LevelSource::Use(LevelSource::Content());
    GameContext::Unbind();
}

}  // namespace inkloop
