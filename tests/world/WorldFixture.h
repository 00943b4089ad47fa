#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "support/WorldScene.h"

namespace inkloop::test {

// A headless world for scenario tests (see WorldScene) with ways to place
// templates and ground in it and to play it for a while.
class WorldFixture : public testing::Test, public WorldScene {
protected:
    static constexpr platform::Color INK{0.1f, 0.2f, 0.3f, 1.0f};

    WorldFixture() : WorldScene(INK) {}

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

    void Step(double seconds) {
        const int frames = static_cast<int>(seconds / FRAME + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
};

}  // namespace inkloop::test
