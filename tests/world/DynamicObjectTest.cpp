/*
 * Runs small physics scenes to check when a loose box counts as at rest and which boxes a bound
 * removes. Each test builds its box from XML text, places it, advances simulated time with Step
 * and then reads the component's flags or the object's handle. Results depend on how long each
 * Step lasts, since rest is judged from samples taken over time.
 */
#include "world/DynamicObject.h"

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "world/BoundCollider.h"

namespace inkloop::test {
namespace {

std::string LooseBox(bool checkStop, const char* tag = "ObstacleDynamic") {
    return std::string("<object name=\"BoxDynamic\" tag=\"") + tag +
           "\" layer=\"Obstacle\">"
           "<component type=\"RigidBody\" bodyType=\"dynamic\" mass=\"1\"/>"
           "<component type=\"BoxCollider\" size=\"0.5 0.5\"/>"
           "<component type=\"DynamicObject\" checkStop=\"" +
           (checkStop ? "true" : "false") + "\"/></object>";
}

using DynamicObjectScene = WorldFixture;

TEST_F(DynamicObjectScene, RestsAtTheSecondStillSampleBecauseTheFirstComparesWithTheOrigin) {
    Ground(0.0f);
    // At y 0.25 the 0.5 box already touches the ground, so no fall delays the samples; x 3 keeps
    // it away from the origin.
    auto box = SpawnText(LooseBox(true), {3.0f, 0.25f, 0.0f});
    DynamicObject& loose = *box->GetComponent<DynamicObject>();
    Step(0.6);
    EXPECT_TRUE(loose.isLastStopped);
    EXPECT_FALSE(loose.isPosStopped);
    EXPECT_FALSE(loose.isStopped);
    Step(0.5);
    EXPECT_TRUE(loose.isStopped);
}

TEST_F(DynamicObjectScene, IsNotAtRestWhileFallingNorEverWithoutCheckStop) {
    Ground(-10.0f);
    auto falling = SpawnText(LooseBox(true), {0.0f, 5.0f, 0.0f});
    // Starts resting on the ground (-10 + 0.25), so only checkStop being off keeps isStopped
    // false.
    auto unchecked = SpawnText(LooseBox(false), {3.0f, -9.75f, 0.0f});
    Step(1.2);
    EXPECT_FALSE(falling->GetComponent<DynamicObject>()->isStopped);
    Step(3.0);
    EXPECT_TRUE(falling->GetComponent<DynamicObject>()->isStopped);
    EXPECT_FALSE(unchecked->GetComponent<DynamicObject>()->isStopped);
}

TEST_F(DynamicObjectScene, RestDetectionEndsWithTheLevel) {
    Ground(0.0f);
    auto box = SpawnText(LooseBox(true), {3.0f, 2.0f, 0.0f});
    Step(0.6);
    GameGlobalStatic::gameState = GAME_STATE::END;
    Step(3.0);
    // The last sample was taken while the box was still falling.
    EXPECT_FALSE(box->GetComponent<DynamicObject>()->isStopped);
}

TEST_F(DynamicObjectScene, ABoundRemovesLooseObstaclesAndLeavesOthers) {
    auto bound = Spawn("Bounds/Bound", {0.0f, -2.0f, 0.0f});
    bound->GetTransform().SetLocalScale({10.0f, 1.0f, 1.0f});
    auto loose = SpawnText(LooseBox(false), {-2.0f, 0.0f, 0.0f});
    // Differs from the loose box only in tag and side, so the tag alone decides removal.
    auto other = SpawnText(LooseBox(false, "ObstacleStatic"), {2.0f, 0.0f, 0.0f});
    Step(1.0);
    // The handle tests false once its object is destroyed, even though the test still holds it.
    EXPECT_FALSE(loose);
    ASSERT_TRUE(other);
    // Held up by the bound, which is solid.
    EXPECT_NEAR(other->GetTransform().Position().y, -1.25f, 0.05f);
}

}  // namespace
}  // namespace inkloop::test
