#include "game/GameWorld.h"

#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "world/LevelLoseRequests.h"

namespace inkloop {

namespace {
// The game's advert placements, announced by the local service.
const std::vector<std::string> PLACEMENTS = {"video", "rewardedVideo", "LevelTip", "StoreLimitCountRewarded",
                                             "StorePopLimitCountRewarded"};
}  // namespace

GameWorld::GameWorld(Setup value) : setup(std::move(value)) {}

GameWorld::~GameWorld() { Shutdown(); }

std::optional<platform::PhysicsSettings> GameWorld::LoadLayers(const platform::Resources& resources,
                                                                std::string& error) {
    const std::string name = platform::PhysicsSettings::RESOURCE_NAME;
    auto text = resources.ReadText(name, ".xml");
    if (!text) {
        error = name + ".xml:0: missing: the game's layers and collision matrix";
        return std::nullopt;
    }
    auto settings = platform::PhysicsSettings::Parse(std::move(*text), name + ".xml", error);
    if (settings) {
        settings->DefineLayers();
    }
    return settings;
}

bool GameWorld::Build(std::string& error) {
    platform::Scene& scene = *setup.scene;
    scene.MakeActive();
    platform::Resources::SetShared(setup.resources);
    auto settings = LoadLayers(*setup.resources, error);
    if (!settings) {
        return false;
    }
    RegisterComponents();

    prefs = std::make_unique<platform::Prefs>(setup.dataDir);
    templates = std::make_unique<platform::TemplateLibrary>(*setup.resources);
    physics = std::make_unique<platform::PhysicsWorld>(scene, *settings);
    tweens = std::make_unique<platform::Tweens>(scene);
    auto mode = platform::ParseAdMode(setup.adsMode);
    ads = std::make_unique<platform::LocalAdService>(mode.value_or(platform::AdMode::Ready));
    ads->SetPlacements(PLACEMENTS);
    ads->Initialise("inkloop", true);
    analytics = std::make_unique<platform::LocalAnalytics>();
    if (!analytics->Open(setup.dataDir)) {
        platform::Log::Warning("analytics are not recorded: " + setup.dataDir.string() + " is not writable");
    }
    scene.AddSystem(*physics);
    scene.AddSystem(*tweens);
    scene.AddSystem(*ads);

    GameContext::Services services;
    services.scene = &scene;
    services.prefs = prefs.get();
    services.resources = setup.resources.get();
    services.templates = templates.get();
    services.ads = ads.get();
    services.analytics = analytics.get();
    services.haptics = setup.haptics;
    GameContext::Bind(services);
    GameGlobalStatic::ResetDefaults();
    LevelLoseRequests::lose = [] {
        if (GameManager* manager = GameManager::Instance()) {
            manager->Lose();
        }
    };

    auto sceneTemplate = templates->Load("Scenes/Game", error);
    if (!sceneTemplate) {
        return false;
    }
    platform::Ref<platform::SceneObject> root = sceneTemplate->InstantiateDormant(scene, nullptr, error);
    if (!root) {
        return false;
    }
    if (setup.testLevel > 0) {
        for (auto& manager : root->GetComponentsInChildren<GameManager>(true)) {
            manager->testLevel = setup.testLevel;
        }
    }
    scene.Wake(*root);
    return true;
}

void GameWorld::Shutdown(bool notifyQuit) {
    if (shutDown || setup.scene == nullptr) {
        return;
    }
    shutDown = true;
    platform::Scene& scene = *setup.scene;
    if (notifyQuit) {
        scene.BroadcastApplicationQuit();
    }
    scene.Clear();
    for (platform::EngineSystem* system :
         {static_cast<platform::EngineSystem*>(physics.get()), static_cast<platform::EngineSystem*>(tweens.get()),
          static_cast<platform::EngineSystem*>(ads.get())}) {
        if (system != nullptr) {
            scene.RemoveSystem(*system);
        }
    }
    LevelLoseRequests::lose = nullptr;
    GameContext::Unbind();
}

}  // namespace inkloop
