#pragma once

#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderComponents.h"
#include "platform/timectl/TimeComponents.h"
#include "world/LevelLoseRequests.h"
#include "world/PathGraphRequests.h"
#include "world/WorldComponents.h"

namespace inkloop::test {

// A headless world of the game's line, bird and obstacle behaviours, for the
// world tests and the benchmarks alike: the game's resources and layers, a
// physics world, a level root "Env", the game context bound to them and
// frames of 1/60 s on a virtual clock. A level loss is only counted.
class WorldScene {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

    // ink is the drawing colour the lines take; beforePhysics, when given, is
    // a system that runs just before the physics world (a step timer).
    explicit WorldScene(platform::Color ink, platform::EngineSystem* beforePhysics = nullptr)
        : resources(INKLOOP_SOURCE_DIR "/resources"),
          settings(platform::PhysicsSettings::Load(resources)),
          physics(scene, settings),
          loop(scene),
          templates(resources),
          before(beforePhysics) {
        platform::RegisterPhysicsComponents();
        platform::RegisterRenderComponents();
        platform::RegisterTimeComponents();
        WorldComponents::Register();
        scene.MakeActive();
        if (before != nullptr) {
            scene.AddSystem(*before);
        }
        scene.AddSystem(physics);
        GameContext::Services services;
        services.scene = &scene;
        services.resources = &resources;
        services.templates = &templates;
        GameContext::Bind(services);
        GameGlobalStatic::gameState = GAME_STATE::BEGIN;
        GameGlobalStatic::drawColor = ink;
        GameGlobalStatic::transparentLineColor = ink.WithAlpha(0.0f);
        LevelLoseRequests::lose = [this] { ++loseCalls; };
        env = scene.CreateObject("Env");
    }

    ~WorldScene() {
        scene.Clear();
        scene.RemoveSystem(physics);
        if (before != nullptr) {
            scene.RemoveSystem(*before);
        }
        GameContext::Unbind();
        LevelLoseRequests::lose = nullptr;
        PathGraphRequests::updateWithinBounds = nullptr;
        GameGlobalStatic::gameState = GAME_STATE::BEGIN;
    }

    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;

    void Frame() {
        realNow += FRAME;
        loop.RunFrame(FRAME, realNow);
    }

    platform::Scene scene;
    platform::Resources resources;
    platform::PhysicsSettings settings;
    platform::PhysicsWorld physics;
    platform::FrameLoop loop;
    platform::TemplateLibrary templates;
    platform::Ref<platform::SceneObject> env;
    double realNow = 0.0;
    int loseCalls = 0;

private:
    platform::EngineSystem* before;
};

}  // namespace inkloop::test
