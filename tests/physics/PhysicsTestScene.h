/*
 * Gives the physics tests a small running game: a scene, a physics world built on the game's
 * layers, and a frame loop that a test drives by frames or seconds. A test makes its objects
 * through the helpers, which set the layer and position first, then add the body if there is one
 * and the collider last. Nothing moves until Frames or Seconds is called, and all time passes
 * through Frames. A ContactLog put on an object records the callbacks for the test to compare
 * afterwards.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform::test {

// The game's own layers and matrix, from the content folder.
inline PhysicsSettings GameSettings() {
    // The file is read once per process, at the first call; later calls copy the result.
    static const PhysicsSettings settings = [] {
        Resources resources(INKLOOP_SOURCE_DIR "/resources");
        return PhysicsSettings::Load(resources);
    }();
    // Needed on each call, not just the first: layer names are shared, and another test's Load may
    // have replaced them since.
    settings.DefineLayers();
    return settings;
}

// An unknown name becomes layer 0 without a word, so a misspelt layer shows up only as odd
// collisions.
inline int LayerOf(std::string_view name) {
    const int layer = Layers::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

inline unsigned MaskOf(std::initializer_list<std::string_view> names) { return Layers::Mask(names); }

// A scene with a physics world stepped by the frame loop at 60 frames a second.
struct PhysicsScene {
    static constexpr float FRAME = 1.0f / 60.0f;

    // Declared first because world and loop are built on it; members are destroyed in reverse
    // order, so the scene goes last.
    Scene scene;
    PhysicsWorld world;
    FrameLoop loop{scene};
    double now = 0.0;

    // The default argument defines the game's layer names as a side effect, before a test can call
    // Object or MaskOf. Settings passed in by a test must have had their layers defined already.
    explicit PhysicsScene(PhysicsSettings settings = GameSettings()) : world(scene, std::move(settings)) {
        scene.AddSystem(world);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            now += FRAME;
            loop.RunFrame(FRAME, now);
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 0.3 s is 18 frames.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The position is local when a parent is given and in world space otherwise.
    Ref<SceneObject> Object(const std::string& name, Vec2 position, std::string_view layer = "Default",
                            SceneObject* parent = nullptr) {
        Ref<SceneObject> object = scene.CreateObject(name, parent);
        object->SetLayer(LayerOf(layer));
        if (parent != nullptr) {
            object->GetTransform().SetLocalPosition(position);
        } else {
            object->GetTransform().SetPosition(position);
        }
        return object;
    }

    // A box collider on a new object, with a body of the given type or none.
    Ref<SceneObject> Box(const std::string& name, Vec2 position, Vec2 size, std::optional<BodyType> body,
                         std::string_view layer = "Obstacle") {
        Ref<SceneObject> object = Object(name, position, layer);
        // With nullopt no RigidBody is added, so the collider stands as static scenery unless an
        // ancestor has a body.
        if (body) {
            object->AddComponent<RigidBody>()->SetType(*body);
        }
        object->AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }

    Ref<SceneObject> Circle(const std::string& name, Vec2 position, float radius, std::optional<BodyType> body,
                            std::string_view layer = "Obstacle") {
        Ref<SceneObject> object = Object(name, position, layer);
        if (body) {
            object->AddComponent<RigidBody>()->SetType(*body);
        }
        object->AddComponent<CircleCollider>()->SetRadius(radius);
        return object;
    }

    // A wide static floor whose top is at y = 0.5.
    Ref<SceneObject> Ground(std::string_view layer = "Obstacle") {
        // Reaches from x = -10 to 10. A box one unit high at rest on it has its centre at 0.5 +
        // 0.5 = 1, the height many tests expect.
        return Box("Ground", {0.0f, 0.0f}, {20.0f, 1.0f}, std::nullopt, layer);
    }
};

// Writes down what its object hears: "begin Other", "persist Other", "enter Other", ...
class ContactLog final : public Behaviour {
public:
    // Begin, end, enter and leave share one list, so a test can check their order as well as their
    // number.
    std::vector<std::string> events;
    std::vector<Contact> begins;

    void OnContactBegin(const Contact& contact) override {
        events.push_back("begin " + contact.OtherObject().Name());
        begins.push_back(contact);
    }
    // Kept out of events, as OnTriggerStay is, and stored as the bare name: these repeat while the
    // touch lasts, so their number depends on how long the test runs.
    void OnContactPersist(const Contact& contact) override { persists.push_back(contact.OtherObject().Name()); }
    void OnContactEnd(const Contact& contact) override { events.push_back("end " + contact.OtherObject().Name()); }
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.GetObject().Name()); }
    void OnTriggerStay(Collider& other) override { stays.push_back(other.GetObject().Name()); }
    void OnTriggerLeave(Collider& other) override { events.push_back("leave " + other.GetObject().Name()); }
    // The contacts hold refs to the objects: dropped with the behaviour.
    void OnDestroy() override { begins.clear(); }

    std::vector<std::string> persists;
    std::vector<std::string> stays;
};

using Events = std::vector<std::string>;

}  // namespace inkloop::platform::test
