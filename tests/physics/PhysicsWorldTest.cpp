#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;
using namespace inkloop::platform::test;

namespace {

// Box2D keeps polygons apart by their skins (0.01 each) less a slop.
constexpr float REST = 0.03f;

}  // namespace

TEST(PhysicsWorld, BoxFallsAndRestsOnStaticBox) {
    PhysicsScene s;
    s.Ground();
    auto box = s.Box("Box", {0.3f, 5.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    box->GetTransform().SetLocalPosition({0.3f, 5.0f, 3.0f});

    s.Seconds(0.5);
    const float falling = box->GetTransform().Position().y;
    EXPECT_LT(falling, 5.0f - 0.5f * 9.81f * 0.25f + 0.2f);
    EXPECT_GT(falling, 1.0f);

    s.Seconds(3.0);
    const Vec3 rest = box->GetTransform().Position();
    EXPECT_NEAR(rest.y, 1.0f, REST);
    EXPECT_NEAR(rest.x, 0.3f, 1e-3f);
    EXPECT_FLOAT_EQ(rest.z, 3.0f);  // the step keeps z
    EXPECT_NEAR(box->GetTransform().RotationZ(), 0.0f, 0.1f);
    auto body = box->GetComponent<RigidBody>();
    EXPECT_NEAR(body->Position().y, rest.y, 1e-4f);
    EXPECT_FALSE(body->IsAwake());  // settled bodies sleep
}

TEST(PhysicsWorld, ChildCollidersShapeTheirAncestorsBody) {
    PhysicsScene s;
    s.Ground();
    auto ring = s.Object("Ring", {0.0f, 5.0f});
    auto body = ring->AddComponent<RigidBody>();
    body->SetFixedRotation(true);
    // A foot below the body, scaled twice: a circle of radius 0.5 centred 1 below the origin.
    auto foot = s.Object("Foot", {0.0f, -1.0f}, "Obstacle", ring.Get());
    foot->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    foot->AddComponent<CircleCollider>()->SetRadius(0.25f);
    // A turned child box far out to the side, so the body is one piece, not two.
    auto arm = s.Object("Arm", {3.0f, 0.0f}, "Obstacle", ring.Get());
    arm->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    arm->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f});

    EXPECT_EQ(foot->GetComponent<Collider>()->AttachedBody().Get(), body.Get());
    s.Seconds(3.0);
    EXPECT_NEAR(ring->GetTransform().Position().y, 0.5f + 0.5f + 1.0f, REST);
    EXPECT_NEAR(arm->GetTransform().Position().y, 2.0f, REST);

    // Moving a child relative to its body moves its fixture: the foot now reaches
    // one unit lower, so the ground pushes the whole body up.
    foot->GetTransform().SetLocalPosition({0.0f, -2.0f, 0.0f});
    s.Seconds(2.0);
    EXPECT_NEAR(ring->GetTransform().Position().y, 3.0f, REST);
}

TEST(PhysicsWorld, BodyTypeSwitchesAtRunTime) {
    PhysicsScene s;
    s.Ground();
    auto box = s.Box("Box", {0.0f, 4.0f}, {1.0f, 1.0f}, BodyType::Kinematic);
    auto body = box->GetComponent<RigidBody>();
    s.Seconds(1.0);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, 4.0f);

    body->SetType(BodyType::Dynamic);
    body->SetMass(5.0f);
    EXPECT_FLOAT_EQ(body->Mass(), 5.0f);
    s.Seconds(0.3);
    EXPECT_LT(box->GetTransform().Position().y, 3.8f);

    body->SetType(BodyType::Static);
    const float stopped = box->GetTransform().Position().y;
    s.Seconds(0.5);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, stopped);

    body->SetType(BodyType::Dynamic);
    EXPECT_FLOAT_EQ(body->Mass(), 5.0f);  // the mass set survives the type changes
    s.Seconds(3.0);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, REST);
}

TEST(PhysicsWorld, MassFromDensityUnlessSet) {
    PhysicsScene s;
    auto box = s.Box("Box", {0.0f, 4.0f}, {2.0f, 1.0f}, BodyType::Dynamic);
    auto body = box->GetComponent<RigidBody>();
    s.Frames(2);  // the first frame of 1/60 s is shorter than a step
    EXPECT_NEAR(body->Mass(), 2.0f, 0.05f);  // 1 kg a square metre
    body->SetMass(10.0f);
    EXPECT_FLOAT_EQ(body->Mass(), 10.0f);
    body->SetMass(0.0f);
    EXPECT_NEAR(body->Mass(), 2.0f, 0.05f);
}

TEST(PhysicsWorld, GameMovesOfTransformsReachTheirBodies) {
    PhysicsScene s;
    s.Ground();
    auto box = s.Box("Box", {0.0f, 1.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    auto wall = s.Box("Wall", {5.0f, 3.0f}, {1.0f, 4.0f}, std::nullopt);
    s.Seconds(1.0);

    // A teleported dynamic body falls again from its new place.
    box->GetTransform().SetPosition({-4.0f, 6.0f, 0.0f});
    s.Frames(1);
    EXPECT_NEAR(box->GetTransform().Position().x, -4.0f, 1e-3f);
    EXPECT_GT(box->GetTransform().Position().y, 5.5f);
    s.Seconds(3.0);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, REST);

    // A static collider moved by the game is where rays find it.
    wall->GetTransform().SetPosition({8.0f, 3.0f, 0.0f});
    s.Frames(1);
    auto hit = s.world.Raycast({0.0f, 3.0f}, {1.0f, 0.0f}, 20.0f, PhysicsWorld::ALL_LAYERS);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 7.5f, 1e-3f);
}

TEST(PhysicsWorld, DeactivatedObjectsLeaveTheWorldAndComeBack) {
    PhysicsScene s;
    s.Ground();
    auto box = s.Box("Box", {0.0f, 8.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    s.Seconds(0.5);
    auto body = box->GetComponent<RigidBody>();
    const Vec2 velocity = body->Velocity();
    const float y = box->GetTransform().Position().y;
    ASSERT_LT(velocity.y, -3.0f);

    box->SetActive(false);
    s.Seconds(1.0);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, y);
    EXPECT_FALSE(s.world.OverlapPoint({0.0f, y}, PhysicsWorld::ALL_LAYERS));

    box->SetActive(true);
    EXPECT_TRUE(s.world.OverlapPoint({0.0f, y}, PhysicsWorld::ALL_LAYERS));
    s.Frames(2);
    EXPECT_NEAR(body->Velocity().y, velocity.y, 9.81f * 0.02f + 0.01f);  // it kept its speed, a step on
    s.Seconds(3.0);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, REST);
}

TEST(PhysicsWorld, DisabledBodyTakesItsCollidersAlong) {
    PhysicsScene s;
    auto ring = s.Box("Ring", {0.0f, 2.0f}, {1.0f, 1.0f}, BodyType::Kinematic);
    auto dot = s.Circle("Dot", {0.0f, 1.0f}, 0.2f, std::nullopt);
    dot->SetParent(ring.Get());
    EXPECT_TRUE(s.world.OverlapPoint({0.0f, 1.0f}, PhysicsWorld::ALL_LAYERS));

    ring->GetComponent<RigidBody>()->SetEnabled(false);
    EXPECT_FALSE(s.world.OverlapPoint({0.0f, 1.0f}, PhysicsWorld::ALL_LAYERS));
    EXPECT_FALSE(s.world.OverlapPoint({0.0f, 2.0f}, PhysicsWorld::ALL_LAYERS));
    EXPECT_TRUE(dot->GetComponent<Collider>()->AttachedBody().IsNull());

    ring->GetComponent<RigidBody>()->SetEnabled(true);
    EXPECT_TRUE(s.world.OverlapPoint({0.0f, 1.0f}, PhysicsWorld::ALL_LAYERS));
}

TEST(PhysicsWorld, ObjectsMadeBeforeTheWorldJoinAtTheFirstStep) {
    Scene scene;
    PhysicsSettings settings = GameSettings();
    auto ground = scene.CreateObject("Ground");
    ground->SetLayer(LayerOf("Obstacle"));
    ground->AddComponent<BoxCollider>()->SetSize({10.0f, 1.0f});
    auto box = scene.CreateObject("Box");
    box->SetLayer(LayerOf("Obstacle"));
    box->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    box->AddComponent<RigidBody>();
    box->AddComponent<BoxCollider>();

    PhysicsWorld world(scene, settings);
    scene.AddSystem(world);
    FrameLoop loop(scene);
    for (int i = 0; i < 180; ++i) {
        loop.RunFrame(1.0f / 60.0f, (i + 1) / 60.0);
    }
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, REST);
}

TEST(PhysicsWorld, ComponentsOutliveTheWorldSafely) {
    Scene scene;
    auto box = scene.CreateObject("Box");
    box->AddComponent<RigidBody>();
    box->AddComponent<BoxCollider>();
    {
        PhysicsWorld world(scene, GameSettings());
        scene.AddSystem(world);
        world.OnFixedStep(0.02f);
        EXPECT_TRUE(world.OverlapPoint({0.0f, 0.0f}, PhysicsWorld::ALL_LAYERS));
    }
    EXPECT_EQ(scene.GetSystem<PhysicsWorld>(), nullptr);
    auto body = box->GetComponent<RigidBody>();
    body->SetVelocity({1.0f, 2.0f});
    EXPECT_EQ(body->Velocity(), Vec2(1.0f, 2.0f));
    scene.DestroyImmediate(*box);
}

// As the game lets loose bodies ride moving platforms: a body put under the
// platform's root moves with it, its shape unchanged. The deck is kinematic,
// as the game's platforms are, so the physics sees it move too.
TEST(PhysicsWorld, BodyUnderAMovingParentRidesAlong) {
    PhysicsScene s;
    auto platform = s.Object("Platform", {0.0f, 0.0f});
    auto deck = s.Object("Body", {0.0f, 0.0f}, "MovingPlatform", platform.Get());
    deck->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
    deck->AddComponent<BoxCollider>()->SetSize({4.0f, 1.0f});
    auto box = s.Box("Box", {0.0f, 1.2f}, {1.0f, 1.0f}, BodyType::Dynamic);
    s.Seconds(1.0);
    ASSERT_NEAR(box->GetTransform().Position().y, 1.0f, 0.03f);

    box->SetParent(platform.Get());
    for (int i = 0; i < 60; ++i) {
        platform->GetTransform().SetPosition(platform->GetTransform().Position() + Vec3{0.02f, 0.0f, 0.0f});
        s.Frames(1);
    }
    EXPECT_NEAR(box->GetTransform().Position().x, 1.2f, 0.05f);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, 0.03f);
    EXPECT_NEAR(box->GetTransform().LocalPosition().x, 0.0f, 0.05f);

    // No longer the root's: only friction takes it along the moving deck
    // (the deck travels 1.2 more), slipping at first.
    box->SetParent(nullptr);
    for (int i = 0; i < 60; ++i) {
        platform->GetTransform().SetPosition(platform->GetTransform().Position() + Vec3{0.02f, 0.0f, 0.0f});
        s.Frames(1);
    }
    EXPECT_GT(box->GetTransform().Position().x, 1.6f);
    EXPECT_LT(box->GetTransform().Position().x, 2.35f);
}

namespace {
// Reparents its object in every trigger callback, keeping the world placement,
// as a loose body does when it lands on or leaves a moving platform.
class Reparenter final : public Behaviour {
public:
    SceneObject* holder = nullptr;
    int calls = 0;
    void OnTriggerStay(Collider&) override {
        ++calls;
        GetObject().SetParent(GetObject().Parent() == nullptr ? holder : nullptr);
    }
};
}  // namespace

TEST(PhysicsWorld, ReparentingThatKeepsTheWorldPlacementDoesNotHoldTheBodyBack) {
    PhysicsScene s;
    auto holder = s.Object("Holder", {2.0f, 0.0f});
    auto zone = s.Box("Zone", {0.0f, 0.0f}, {4.0f, 20.0f}, std::nullopt);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto box = s.Box("Box", {0.0f, 5.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    auto reparenter = box->AddComponent<Reparenter>();
    reparenter->holder = holder.Get();
    s.Seconds(0.5);
    ASSERT_GT(reparenter->calls, 10);
    // Free fall for half a second: 1.2 below the start, not held where the reparenting began.
    EXPECT_NEAR(box->GetTransform().Position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_NEAR(box->GetComponent<RigidBody>()->Position().y, box->GetTransform().Position().y, 0.05f);
    reparenter->holder = nullptr;
}

// Values Box2D would abort on (it keeps its asserts in Debian's build) are
// caught before it sees them, and the world plays on.
TEST(PhysicsWorld, ValuesBox2DWouldAbortOnAreCaught) {
    PhysicsScene s;
    LogCapture log;
    // Small pieces 150 m from their body's origin, as a stroke drawn far off
    // screen: the central inertia rounds to nothing, which Box2D asserts on.
    auto far = s.Object("Far", {0.0f, 0.0f}, "Obstacle");
    far->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
    for (int i = 0; i < 8; ++i) {
        auto dot = s.Object("Dot", {150.0f + 0.001f * static_cast<float>(i), 0.0f}, "Obstacle", far.Get());
        dot->AddComponent<CircleCollider>()->SetRadius(0.06f);
    }
    s.Frames(2);
    far->GetComponent<RigidBody>()->SetType(BodyType::Dynamic);
    far->GetComponent<RigidBody>()->SetLinearDamping(-1.0f);
    far->GetComponent<RigidBody>()->SetVelocity({std::nanf(""), 0.0f});
    s.Frames(10);
    EXPECT_GT(far->GetComponent<RigidBody>()->Mass(), 0.0f);
    EXPECT_EQ(far->GetComponent<RigidBody>()->LinearDamping(), 0.0f);
    EXPECT_TRUE(log.Contains("linear damping -1.000000 refused")) << log.Text();

    // A body placed beyond the world, and a ray cast from so far that its end
    // rounds onto its start.
    auto lost = s.Box("Lost", {3.4e38f, 0.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    lost->GetTransform().SetEulerAngles({0.0f, 0.0f, 1e30f});
    s.Frames(2);
    EXPECT_TRUE(log.Contains("is outside the world")) << log.Text();
    EXPECT_FALSE(s.world.Raycast({3.4e38f, 0.0f}, {0.0f, -1.0f}, 0.5f, MaskOf({"Obstacle"})));
}
