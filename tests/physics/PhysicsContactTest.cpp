/*
 * Builds small scenes, steps them, and checks which colliders meet and what each side is told. The
 * layer matrix is tested first through falling boxes, then through the events that ContactLog
 * components record. Logs are attached before the first step so that no begin or enter is missed,
 * and their event lists are compared whole, so a repeated or stray event fails a test just as a
 * missing one does. Later tests change a collider, layer, position or body type between steps and
 * expect the next few frames to report it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestScene.h"

using namespace inkloop::platform;
using namespace inkloop::platform::test;

namespace {

struct LayerCase {
    const char* faller;
    const char* floor;
    // True if the faller must come to rest on the floor, false if it must drop through.
    bool rests;
};

class LayerMatrix : public ::testing::TestWithParam<LayerCase> {};

}  // namespace

TEST_P(LayerMatrix, DecidesWhoStandsOnWhom) {
    const LayerCase& c = GetParam();
    PhysicsScene s;
    s.Ground(c.floor);
    auto box = s.Box("Box", {0.0f, 3.0f}, {1.0f, 1.0f}, BodyType::Dynamic, c.faller);
    s.Seconds(2.0);
    // The floor's top is at 0.5 and the box is 1 high, so a resting box has its centre at 1.0; one
    // that fell through is far below after two seconds.
    const float y = box->GetTransform().Position().y;
    if (c.rests) {
        EXPECT_NEAR(y, 1.0f, 0.03f);
    } else {
        EXPECT_LT(y, -2.0f);
    }
}

// Without a name generator gtest numbers the rows from 0, so a failure ending in /3 is Player on
// Dot.
INSTANTIATE_TEST_SUITE_P(GameLayers, LayerMatrix,
                         ::testing::Values(LayerCase{"Line", "Line", false},        // rings pass through each other
                                           LayerCase{"Line", "Obstacle", true},     // and land on obstacles
                                           LayerCase{"Player", "Line", false},      // the bird crosses bands
                                           LayerCase{"Player", "Dot", true},        // and stands on dots
                                           LayerCase{"Player", "DotHide", false},   // but not on hidden ones
                                           LayerCase{"Obstacle", "MovingPlatform", true},
                                           LayerCase{"Line", "Default", true}));

TEST(PhysicsContacts, BeginPersistEndWithPointAndNormal) {
    PhysicsScene s;
    auto ground = s.Ground();
    auto groundLog = ground->AddComponent<ContactLog>();
    auto box = s.Box("Box", {0.0f, 2.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    auto boxLog = box->AddComponent<ContactLog>();
    s.Seconds(2.0);

    EXPECT_EQ(groundLog->events, Events{"begin Box"});
    EXPECT_EQ(boxLog->events, Events{"begin Ground"});
    // Persists are kept apart from events, which is why the lists above stay at one entry while
    // the box rests.
    EXPECT_GT(boxLog->persists.size(), 50u);
    ASSERT_EQ(boxLog->begins.size(), 1u);
    const Contact& contact = boxLog->begins.front();
    // A contact is told from the log owner's side: collider and body are its own, otherBody
    // belongs to the other object.
    EXPECT_EQ(contact.collider.Get(), box->GetComponent<Collider>().Get());
    EXPECT_EQ(contact.body.Get(), box->GetComponent<RigidBody>().Get());
    EXPECT_TRUE(contact.otherBody.IsNull());  // the ground stands alone
    EXPECT_NEAR(contact.point.y, 0.5f, 0.03f);
    EXPECT_NEAR(contact.normal.x, 0.0f, 1e-3f);
    EXPECT_NEAR(contact.normal.y, 1.0f, 1e-3f);  // pushes the box up
    // The same contact seen from the ground, so the normal is reversed.
    EXPECT_NEAR(groundLog->begins.front().normal.y, -1.0f, 1e-3f);

    // Destroying one side ends the contact on the other, after the next step.
    s.scene.Destroy(*box);
    s.Frames(3);
    EXPECT_EQ(groundLog->events, (Events{"begin Box", "end Box"}));
}

TEST(PhysicsContacts, DisablingAColliderEndsItsContactsOnBothSides) {
    PhysicsScene s;
    auto ground = s.Ground();
    auto groundLog = ground->AddComponent<ContactLog>();
    auto box = s.Box("Box", {0.0f, 1.2f}, {1.0f, 1.0f}, BodyType::Dynamic);
    auto boxLog = box->AddComponent<ContactLog>();
    s.Seconds(0.5);
    // Without a contact to begin with, the end events below would prove nothing.
    ASSERT_EQ(boxLog->events, Events{"begin Ground"});

    ground->GetComponent<Collider>()->SetEnabled(false);
    s.Frames(3);
    EXPECT_EQ(boxLog->events, (Events{"begin Ground", "end Ground"}));
    EXPECT_EQ(groundLog->events, (Events{"begin Box", "end Box"}));
    s.Seconds(0.5);
    EXPECT_LT(box->GetTransform().Position().y, 0.0f);  // and the box falls
}

TEST(PhysicsContacts, TriggersReportEnterAndLeaveToColliderAndBodyObjects) {
    PhysicsScene s;
    auto zone = s.Box("Zone", {0.0f, 3.0f}, {4.0f, 1.0f}, std::nullopt, "Target");
    zone->GetComponent<Collider>()->isTrigger = true;
    auto zoneLog = zone->AddComponent<ContactLog>();
    // The bird's body with its collider on a child.
    auto bird = s.Object("Bird", {0.0f, 6.0f}, "Player");
    // The body sits on the parent and the collider on the child, so both objects must hear of the
    // trigger. The zone names the collider's object, Feet, and hears of it only once.
    bird->AddComponent<RigidBody>();
    auto birdLog = bird->AddComponent<ContactLog>();
    auto feet = s.Object("Feet", {0.0f, 0.0f}, "Player", bird.Get());
    feet->AddComponent<CircleCollider>()->SetRadius(0.2f);
    auto feetLog = feet->AddComponent<ContactLog>();

    s.Seconds(2.0);
    EXPECT_LT(bird->GetTransform().Position().y, 0.0f);  // a trigger stops nobody
    EXPECT_EQ(zoneLog->events, (Events{"enter Feet", "leave Feet"}));
    EXPECT_EQ(birdLog->events, (Events{"enter Zone", "leave Zone"}));
    EXPECT_EQ(feetLog->events, (Events{"enter Zone", "leave Zone"}));
    EXPECT_FALSE(feetLog->stays.empty());
}

TEST(PhysicsContacts, TriggersObeyTheMatrix) {
    PhysicsScene s;
    auto zone = s.Box("Zone", {0.0f, 3.0f}, {4.0f, 1.0f}, std::nullopt, "Target");
    zone->GetComponent<Collider>()->isTrigger = true;
    auto zoneLog = zone->AddComponent<ContactLog>();
    // The same drop as the bird's in the test above, through the same zone; only the layer
    // differs, so the silence comes from the matrix.
    s.Circle("Ring", {0.0f, 6.0f}, 0.2f, BodyType::Dynamic, "Line");
    s.Seconds(2.0);
    EXPECT_TRUE(zoneLog->events.empty());
}

TEST(PhysicsContacts, LayerChangedAtRunTimeRefilters) {
    PhysicsScene s;
    s.Ground("Dot");
    auto bird = s.Box("Bird", {0.0f, 1.2f}, {1.0f, 1.0f}, BodyType::Dynamic, "Player");
    s.Seconds(1.0);
    ASSERT_NEAR(bird->GetTransform().Position().y, 1.0f, 0.03f);
    // The contact already exists and the bird may be asleep on it, so the layer change has to drop
    // the contact and leave the bird free to fall.
    s.scene.Find("Ground")->SetLayer(LayerOf("DotHide"));  // the dot is hidden: a gap
    s.Seconds(1.0);
    EXPECT_LT(bird->GetTransform().Position().y, -1.0f);
}

// Box2D pairs no two bodies of which neither is dynamic: our own pass finds them.
TEST(PhysicsContacts, KinematicRingTriggersSeeEachOther) {
    PhysicsScene s;
    // Puts the body on the parent and the trigger on a child named after it, hence "BBody" in the
    // events. Returns the child's log.
    auto ring = [&](const std::string& name, Vec2 at) {
        auto line = s.Object(name, at, "Line");
        line->AddComponent<RigidBody>()->SetType(BodyType::Kinematic);
        auto body = s.Object(name + "Body", {0.0f, 0.0f}, "LineBody", line.Get());
        auto trigger = body->AddComponent<PolygonCollider>();
        trigger->isTrigger = true;
        trigger->SetPoints({{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}});
        return body->AddComponent<ContactLog>();
    };
    auto a = ring("A", {0.0f, 0.0f});
    // Each square reaches 1 from its centre, so at 1.5 apart they overlap by 0.5; at 5 apart they
    // are clear of each other.
    auto b = ring("B", {1.5f, 0.0f});
    s.Frames(3);
    EXPECT_EQ(a->events, Events{"enter BBody"});
    EXPECT_EQ(b->events, Events{"enter ABody"});
    s.Frames(30);  // standing still, they stay together without a flicker
    EXPECT_EQ(a->events, Events{"enter BBody"});
    EXPECT_GT(a->stays.size(), 20u);

    s.scene.Find("B")->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    s.Frames(3);
    EXPECT_EQ(a->events, (Events{"enter BBody", "leave BBody"}));
    EXPECT_EQ(b->events, (Events{"enter ABody", "leave ABody"}));
}

TEST(PhysicsContacts, KinematicRingOnAStaticPlatformGetsItsContacts) {
    PhysicsScene s;
    auto platform = s.Object("Platform", {0.0f, 0.0f});
    auto body = s.Object("Body", {0.0f, 0.0f}, "MovingPlatform", platform.Get());
    body->AddComponent<BoxCollider>()->SetSize({4.0f, 0.5f});
    // The ring's bottom is at 0 and the platform's top at 0.25. Up is the shortest way out of that
    // overlap, hence the upward normal expected below.
    auto ring = s.Box("Ring", {0.0f, 0.5f}, {1.0f, 1.0f}, BodyType::Kinematic, "Line");
    auto ringLog = ring->AddComponent<ContactLog>();
    auto bodyLog = body->AddComponent<ContactLog>();
    s.Frames(3);
    EXPECT_EQ(ringLog->events, Events{"begin Body"});
    EXPECT_EQ(bodyLog->events, Events{"begin Ring"});
    ASSERT_EQ(ringLog->begins.size(), 1u);
    EXPECT_NEAR(ringLog->begins.front().normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(ringLog->persists.empty());

    // The platform moves away under the ring (its root is moved, as the game does).
    platform->GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
    s.Frames(3);
    EXPECT_EQ(ringLog->events, (Events{"begin Body", "end Body"}));
}

TEST(PhysicsContacts, StaticAndKinematicPairsFollowTheMatrix) {
    PhysicsScene s;
    // All three neighbours overlap this ring from the start, so only their layers decide which of
    // them begins a contact.
    auto ring = s.Box("Ring", {0.0f, 0.0f}, {1.0f, 1.0f}, BodyType::Kinematic, "Line");
    auto ringLog = ring->AddComponent<ContactLog>();
    s.Box("OtherRing", {0.5f, 0.0f}, {1.0f, 1.0f}, BodyType::Kinematic, "Line");    // Line never meets Line
    s.Box("Zone", {0.0f, 0.5f}, {1.0f, 1.0f}, std::nullopt, "DisableDraw");         // nor a no-draw zone
    s.Box("Rock", {-0.5f, 0.0f}, {1.0f, 1.0f}, BodyType::Static, "Obstacle");       // but an obstacle
    s.Frames(30);
    EXPECT_EQ(ringLog->events, Events{"begin Rock"});
    // Nothing moves, yet a layer that changes ends the pair.
    s.scene.Find("Rock")->SetLayer(LayerOf("DisableDraw"));
    // The pair has to be tested against the matrix again even though no collider has moved.
    s.Frames(3);
    EXPECT_EQ(ringLog->events, (Events{"begin Rock", "end Rock"}));
}

TEST(PhysicsContacts, SwitchingABodyToKinematicKeepsItsContact) {
    PhysicsScene s;
    auto ground = s.Ground();
    auto groundLog = ground->AddComponent<ContactLog>();
    auto box = s.Box("Box", {0.0f, 1.0f}, {1.0f, 1.0f}, BodyType::Dynamic);
    s.Seconds(0.5);
    // Against a ground without a body, the pair now has no dynamic side and Box2D drops it, so the
    // contact has to be carried over without an end and a new begin. Switching back to dynamic
    // must be just as silent, and the single list at the end covers both changes.
    box->GetComponent<RigidBody>()->SetType(BodyType::Kinematic);
    s.Seconds(0.5);
    box->GetComponent<RigidBody>()->SetType(BodyType::Dynamic);
    s.Seconds(0.5);
    EXPECT_EQ(groundLog->events, Events{"begin Box"});
}
