/*
 * Builds the scene, physics, graph and frame loop that the path-finding tests share, with helpers
 * that add obstacles and ask whether a point is walkable. Obstacles reach the graph only through a
 * scan or a bounds update, so a test adds them first and then scans, updates or runs frames.
 */
#pragma once

// A small physics world for the path-finding tests: layers "Wall" (on the nav
// mask), "Hidden" and "Ghost" (not on it), and a graph over a 4 x 4 visible world.

#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/nav/PathGraph.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace navtest {

using namespace inkloop::platform;

inline PhysicsSettings TestPhysics() {
    std::string error;
    auto settings = PhysicsSettings::Parse(
        "<Physics>"
        "<Layer index=\"0\" name=\"Default\" collidesWith=\"Default Wall\"/>"
        "<Layer index=\"8\" name=\"Wall\" collidesWith=\"Default\"/>"
        "<Layer index=\"9\" name=\"Hidden\"/>"
        "<Layer index=\"10\" name=\"Ghost\"/>"
        "</Physics>",
        "test physics", error);
    // Box and Dot look layers up by name, so the names are defined before any object is made.
    settings->DefineLayers();
    return *settings;
}

inline NavSettings TestNav() {
    NavSettings settings;
    settings.nodeSpacing = 0.1f;
    settings.margin = 0.0f;
    settings.maxNearestDistance = 0.5f;
    settings.navMask = {"Wall"};
    return settings;
}

constexpr NavBounds VISIBLE{-2.0f, 2.0f, -2.0f, 2.0f};
// 0.02 s a frame, so Run(60) advances the clock by 1.2 s.
constexpr float FRAME = 1.0f / 50.0f;

// Member order matters: physics is built from the scene and the graph from physics, and
// destruction runs in reverse.
struct NavWorld {
    Scene scene;
    PhysicsWorld physics{scene, TestPhysics()};
    PathGraph graph{physics, TestNav()};
    FrameLoop loop{scene};
    double now = 0.0;

    NavWorld() {
        scene.AddSystem(physics);
        scene.AddSystem(graph);
        // This makes the graph active and leaves a scan pending, so the first frame run performs
        // it.
        graph.SetVisibleWorld(VISIBLE);
    }
    // Clears the scene while physics, graph and loop still exist, since members are destroyed only
    // after this body.
    ~NavWorld() { scene.Clear(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            now += FRAME;
            loop.RunFrame(FRAME, now);
        }
    }

    // A static box on a layer.
    Ref<SceneObject> Box(Vec2 center, Vec2 size, const char* layer = "Wall") {
        auto object = scene.CreateObject("Box");
        object->SetLayer(Layers::NameToLayer(layer));
        object->GetTransform().SetPosition(center);
        object->AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }

    // The center is in world space even with a parent: Ring passes its own center plus an offset.
    Ref<SceneObject> Dot(Vec2 center, float radius, SceneObject* parent = nullptr, const char* layer = "Wall") {
        auto object = scene.CreateObject("Dot", parent);
        object->SetLayer(Layers::NameToLayer(layer));
        object->GetTransform().SetPosition(center);
        object->AddComponent<CircleCollider>()->SetRadius(radius);
        return object;
    }

    // A ring of touching dots around `center`, children of one kinematic body.
    Ref<SceneObject> Ring(Vec2 center, float radius, int dots = 60) {
        auto ring = scene.CreateObject("Ring");
        ring->GetTransform().SetPosition(center);
        ring->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
        for (int i = 0; i < dots; ++i) {
            // Dot 0 lies at angle 0, on the +x side. With 60 dots at radius 1 the centers are
            // about 0.105 apart, less than the 0.16 diameter, so no gap opens; beyond a radius of
            // about 1.5 more dots are needed.
            const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(dots);
            Dot(center + Vec2{std::cos(angle), std::sin(angle)} * radius, 0.08f, ring.Get());
        }
        return ring;
    }

    // A point without a node counts as not walkable, just like a blocked one.
    [[nodiscard]] bool Walkable(Vec2 point) const {
        const auto node = graph.Graph()->NodeAt(point);
        return node && graph.Graph()->IsWalkable(*node);
    }
};

}  // namespace navtest
