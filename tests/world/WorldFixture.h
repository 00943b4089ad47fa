#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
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

// A headless world for scenario tests: the game's resources and layers, a
// physics world, a level root "Env", and frames of 1/60 s on a virtual clock.
class WorldFixture : public testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr platform::Color INK{0.1f, 0.2f, 0.3f, 1.0f};

    WorldFixture()
        : resources(INKLOOP_SOURCE_DIR "/resources"),
          settings(LoadSettings(resources)),
          physics(scene, settings),
          loop(scene),
          templates(resources) {
        platform::RegisterPhysicsComponents();
        platform::RegisterRenderComponents();
        platform::RegisterTimeComponents();
        WorldComponents::Register();
        scene.MakeActive();
        scene.AddSystem(physics);
        GameContext::Services services;
        services.scene = &scene;
        services.resources = &resources;
        services.templates = &templates;
        GameContext::Bind(services);
        GameGlobalStatic::gameState = GAME_STATE::BEGIN;
        GameGlobalStatic::drawColor = INK;
        GameGlobalStatic::transparentLineColor = INK.WithAlpha(0.0f);
        LevelLoseRequests::lose = [this] { ++loseCalls; };
        env = scene.CreateObject("Env");
    }

    ~WorldFixture() override {
        scene.Clear();
        scene.RemoveSystem(physics);
        GameContext::Unbind();
        LevelLoseRequests::lose = nullptr;
        PathGraphRequests::updateWithinBounds = nullptr;
        GameGlobalStatic::gameState = GAME_STATE::BEGIN;
    }

    // A template of resources/Prefabs (e.g. "Lines/Ring") under Env.
    platform::Ref<platform::SceneObject> Spawn(const std::string& prefab, platform::Vec3 position) {
        auto tmpl = templates.Load("Prefabs/" + prefab);
        EXPECT_TRUE(tmpl) << prefab;
        std::string error;
        auto object = tmpl ? tmpl->Instantiate(scene, env.Get(), position, {}, error) : nullptr;
        EXPECT_TRUE(object) << error;
        return object;
    }

    // A template written in the test, under Env.
    platform::Ref<platform::SceneObject> SpawnText(const std::string& text, platform::Vec3 position) {
        std::string error;
        auto tmpl = platform::Template::Parse(text, "test", error);
        EXPECT_TRUE(tmpl) << error;
        auto object = tmpl ? tmpl->Instantiate(scene, env.Get(), position, {}, error) : nullptr;
        EXPECT_TRUE(object) << error;
        return object;
    }

    // A static box on layer Obstacle whose top edge is at y = top.
    platform::Ref<platform::SceneObject> Ground(float top, float width = 20.0f) {
        return SpawnText("<object name=\"Ground\" layer=\"Obstacle\"><component type=\"BoxCollider\" size=\"" +
                             std::to_string(width) + " 1\"/></object>",
                         {0.0f, top - 0.5f, 0.0f});
    }

    void Frame() {
        realNow += FRAME;
        loop.RunFrame(FRAME, realNow);
    }

    void Step(double seconds) {
        const int frames = static_cast<int>(seconds / FRAME + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    static platform::PhysicsSettings LoadSettings(const platform::Resources& content) {
        return platform::PhysicsSettings::Load(content);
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
};

}  // namespace inkloop::test
