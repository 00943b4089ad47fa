#pragma once

// A game on the virtual clock with the bird's walking graph in place, over a
// scratch copy of the content in which each test writes its own level.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/PathGraph.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Animator.h"
#include "world/DotLine.h"
#include "world/PathGraphRequests.h"
#include "world/Player.h"

// One object of a level file.
struct Placed {
    std::string name;
    std::string asset;
    inkloop::platform::Vec2 position;
    inkloop::platform::Vec2 scale{1.0f, 1.0f};
};

class BirdFixture : public GameFixture {
protected:
    std::unique_ptr<inkloop::platform::PathGraph> graph;

    void SetUp() override {
        GameFixture::SetUp();
        // The bird's own types, in case the game does not register them itself.
        using inkloop::platform::ComponentRegistry;
        ComponentRegistry::Register<inkloop::Player>("Player");
        ComponentRegistry::Register<inkloop::platform::NavAgent>("NavAgent");
        ComponentRegistry::Register<inkloop::platform::Animator>("Animator");
    }

    void TearDown() override {
        if (graph) {
            inkloop::PathGraphRequests::updateWithinBounds = nullptr;
        }
        session.reset();
        graph.reset();
        GameFixture::TearDown();
    }

    // Writes level file 1 (kinematic start and final lines) and plays it.
    void PlayLevel(const std::vector<Placed>& objects) {
        UseLevelCount(1);
        std::ostringstream xml;
        xml << "<scene>\n";
        for (const Placed& o : objects) {
            xml << "  <Object name=\"" << o.name << "\" asset=\"" << o.asset << "\"><Placement>"
                << "<position><x>" << o.position.x << "</x><y>" << o.position.y << "</y><z>0</z></position>"
                << "<rotation><x>0</x><y>0</y><z>0</z></rotation>"
                << "<scale><x>" << o.scale.x << "</x><y>" << o.scale.y << "</y><z>1</z></scale>"
                << "</Placement></Object>\n";
        }
        xml << "</scene>\n";
        Write("Levels/1.xml", xml.str());
        Write("LevelConfigs/1.xml", "<LevelConfig initLineStatic=\"true\" finalLineStatic=\"true\" initPlayerStatus=\"1\"/>");
        Start(1);
        AttachGraph();
    }

    // The game's graph, or one of our own where the game has none yet, over the
    // visible world of a 1080 x 1920 screen.
    void AttachGraph() {
        using namespace inkloop::platform;
        Scene& scene = session->Scene();
        PathGraph* used = scene.GetSystem<PathGraph>();
        if (used == nullptr) {
            std::string error;
            auto navigation = NavSettings::Load(resources / "Settings/Navigation.xml", error);
            ASSERT_TRUE(navigation) << error;
            graph = std::make_unique<PathGraph>(*scene.GetSystem<PhysicsWorld>(), *navigation);
            scene.AddSystem(*graph);
            used = graph.get();
            inkloop::PathGraphRequests::updateWithinBounds = [used](const NavBounds& bounds) {
                used->UpdateBounds(bounds);
            };
        }
        if (!used->IsActive()) {
            used->SetVisibleWorld({-5.625f, 5.625f, -10.0f, 10.0f});
        }
    }

    [[nodiscard]] inkloop::platform::Ref<inkloop::Player> Bird() {
        auto bird = session->Scene().FindWithTag("Player");
        return bird ? bird->GetComponent<inkloop::Player>() : inkloop::platform::Ref<inkloop::Player>();
    }

    [[nodiscard]] inkloop::platform::Ref<inkloop::platform::SceneObject> Find(const std::string& name) {
        return session->Scene().Find(name);
    }

    // Runs frame by frame until the condition holds or the time is up; true when it held.
    template <class Condition>
    bool RunUntil(double seconds, Condition condition) {
        const int frames = static_cast<int>(seconds / inkloop::GameSession::FRAME_SECONDS);
        for (int i = 0; i < frames; ++i) {
            if (condition()) {
                return true;
            }
            session->RunFrame();
        }
        return condition();
    }
};
