#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "drawing/DotLineFactory.h"
#include "drawing/DrawingLine.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/render/Camera.h"
#include "support/ScratchContent.h"

// The game on the virtual clock over a scratch copy of the shipped content,
// playing levels written by the test, driven by replays through the pointer
// source. The visible world is 11.25 x 20 units on the 1080 x 1920 screen.
class DrawingFixture : public ScratchContent {
protected:
    struct Placed {
        std::string name;
        std::string asset;
        inkloop::platform::Vec3 position;
        inkloop::platform::Vec3 scale{1.0f, 1.0f, 1.0f};
        float rotationZ = 0.0f;
    };

    std::unique_ptr<inkloop::GameSession> session;
    std::unique_ptr<inkloop::platform::ReplayPlayer> replay;
    double replayStart = 0.0;

    void TearDown() override {
        replay.reset();
        session.reset();
        ScratchContent::TearDown();
    }

    // Level file n with its configuration: the shipped start ring with the
    // bird on it low on the left, the final ring high on the right, a floor,
    // and the test's own objects.
    void WriteLevel(int n, const std::vector<Placed>& extra) {
        std::vector<Placed> objects = {
            {"Lines_InitLine_1", "Lines_Ring", {-3.0f, -6.5f, 0.0f}},
            {"Lines_Final_1", "Lines_FinalRing", {3.0f, 7.0f, 0.0f}},
            {"Birds_Player", "Birds_Player1", {-3.0f, -6.5f, 0.0f}},
            {"Ground_1", "Obstacles_Box", {0.0f, -9.5f, 0.0f}, {11.0f, 0.5f, 1.0f}},
        };
        objects.insert(objects.end(), extra.begin(), extra.end());
        std::ostringstream xml;
        xml << "<scene>\n";
        for (const Placed& o : objects) {
            xml << "  <Object name=\"" << o.name << "\" asset=\"" << o.asset << "\"><Placement>"
                << "<position><x>" << o.position.x << "</x><y>" << o.position.y << "</y><z>0</z></position>"
                << "<rotation><x>0</x><y>0</y><z>" << o.rotationZ << "</z></rotation>"
                << "<scale><x>" << o.scale.x << "</x><y>" << o.scale.y << "</y><z>" << o.scale.z << "</z></scale>"
                << "</Placement></Object>\n";
        }
        xml << "</scene>\n";
        Write("Levels/" + std::to_string(n) + ".xml", xml.str());
        Write("LevelConfigs/" + std::to_string(n) + ".xml",
              "<LevelConfig initLineStatic=\"true\" finalLineStatic=\"true\" initPlayerStatus=\"1\"/>\n");
    }

    // Plays the level written as file `level`; the visible world is the one of
    // a 1080 x 1920 phone (the interface's screen adaptation is not part of
    // these tests). With `render`, every frame is drawn offscreen too.
    void Start(int level, bool render = false) {
        inkloop::GameSessionOptions options;
        options.resourcesDir = resources;
        options.dataDir = data;
        options.testLevel = level;
        options.render = render;
        session = std::make_unique<inkloop::GameSession>(options);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
        inkloop::GameGlobalStatic::viewHalfWidth = 11.25f / 2.0f;
        inkloop::GameGlobalStatic::viewHalfHeight = 10.0f;
        session->RunFrame();
        ASSERT_NE(Factory(), nullptr);
    }

    inkloop::DotLineFactory* Factory() { return inkloop::DotLineFactory::Instance(); }
    inkloop::GameManager& Manager() { return *session->Manager(); }
    inkloop::platform::Scene& Scene() { return session->Scene(); }

    // Screen pixels of a world point, through the game's camera.
    inkloop::platform::Vec2 Pixels(inkloop::platform::Vec2 world) {
        auto camera = inkloop::platform::Camera::Main(Scene());
        return camera->WorldToScreen(inkloop::platform::Vec3{world.x, world.y, 0.0f});
    }
    float PixelsPerUnit() { return inkloop::platform::Camera::Main(Scene())->PixelsPerUnit(); }

    // Starts a replay whose times count from now.
    void Play(const std::string& text) {
        std::string error;
        auto parsed = inkloop::platform::Replay::Parse(text, &error);
        ASSERT_TRUE(parsed) << error;
        replayStart = session->RealSeconds();
        replay = std::make_unique<inkloop::platform::ReplayPlayer>(
            std::move(*parsed), session->Pointer(), [this] { return session->RealSeconds() - replayStart; });
    }

    // Runs frames until the replay's clock has reached t (seconds from its start).
    void RunReplayUntil(double t) {
        while (session->RealSeconds() - replayStart < t - 1e-9) {
            session->RunFrame();
        }
    }

    // Runs frames until the replay has fed its last sample (and one frame more).
    void RunReplay(double maxSeconds = 30.0) {
        const double until = session->RealSeconds() + maxSeconds;
        while (!replay->Finished() && session->RealSeconds() < until) {
            session->RunFrame();
        }
        ASSERT_TRUE(replay->Finished()) << "the replay did not end in " << maxSeconds << " s";
        session->RunFrame();
    }

    // A polyline replay in world points, starting now.
    std::string Polyline(const std::vector<inkloop::platform::Vec2>& points, double speedPixels = 1200.0,
                         double start = 0.0) {
        std::ostringstream text;
        text << "polyline " << start << " " << speedPixels;
        for (auto p : points) {
            const auto px = Pixels(p);
            text << " " << px.x << " " << px.y;
        }
        text << "\n";
        return text.str();
    }

    // A circle stroke around a world centre, counter-clockwise on screen from
    // its rightmost point.
    std::string Circle(inkloop::platform::Vec2 centre, float radius, double turns = 1.05,
                       double speedPixels = 1200.0, double start = 0.0) {
        const auto c = Pixels(centre);
        std::ostringstream text;
        text << "circle " << start << " " << c.x << " " << c.y << " " << radius * PixelsPerUnit()
             << " speed=" << speedPixels << " turns=" << turns << "\n";
        return text.str();
    }

    std::string Sample(double t, const char* action, inkloop::platform::Vec2 world) {
        const auto px = Pixels(world);
        std::ostringstream text;
        text << t << " " << action << " " << px.x << " " << px.y << "\n";
        return text.str();
    }

    // The stroke objects of the level, by name.
    std::vector<inkloop::platform::Ref<inkloop::platform::SceneObject>> Strokes() {
        std::vector<inkloop::platform::Ref<inkloop::platform::SceneObject>> found;
        Scene().ForEachObject([&](inkloop::platform::SceneObject& object) {
            if (object.Name().rfind("DrawingLine_", 0) == 0) {
                found.push_back(object.SelfRef());
            }
            return true;
        });
        return found;
    }
};
