/*
 * Checks the bird prefabs and sprites on disk, without a game session or a running frame loop. A
 * parameterised test loads a numbered prefab from the source tree's resources, builds it in a bare
 * scene and inspects its components and the references between them, so it sees the state straight
 * after instantiation. Layers and component types are set up before the template is loaded, since
 * components are registered under the names a template uses. A second test reads the idle pictures
 * as plain text to compare the skins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/GameWorld.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "world/Player.h"

using namespace inkloop;

// The parameter is the number that ends the prefab's name, so 3 loads Prefabs/Birds/Player3.
class BirdTemplates : public testing::TestWithParam<int> {};

TEST_P(BirdTemplates, BuildTheBirdWithEverythingItFliesBy) {
    platform::Resources resources(std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources");
    std::string error;
    ASSERT_TRUE(GameWorld::LoadLayers(resources, error)) << error;
    GameWorld::RegisterComponents();
    platform::ComponentRegistry::Register<Player>("Player");
    platform::ComponentRegistry::Register<platform::NavAgent>("NavAgent");
    platform::ComponentRegistry::Register<platform::Animator>("Animator");
    platform::TemplateLibrary templates(resources);
    auto bird = templates.Load("Prefabs/Birds/Player" + std::to_string(GetParam()), error);
    ASSERT_TRUE(bird) << error;
    platform::Scene scene;
    auto object = bird->Instantiate(scene, nullptr, {}, {}, error);
    ASSERT_TRUE(object) << error;
    EXPECT_EQ(object->Tag(), "Player");
    EXPECT_EQ(object->Layer(), platform::Layers::NameToLayer("Player"));
    auto player = object->GetComponent<Player>();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->model);
    EXPECT_EQ(player->model->GetObject().Name(), "Model");
    EXPECT_TRUE(object->GetComponent<platform::NavAgent>());
    auto body = object->GetComponent<platform::RigidBody>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Type(), platform::BodyType::Dynamic);
    EXPECT_TRUE(body->IsFixedRotation());
    auto collider = object->GetComponent<platform::CircleCollider>();
    ASSERT_TRUE(collider);
    // The bird's origin is at its feet: the collider sits one radius above it.
    EXPECT_EQ(collider->Offset(), (platform::Vec2{0.0f, collider->Radius()}));
    // The player sizes its collider from c2dRadius as its status changes, so a value that differs
    // from the prefab's collider would resize the bird in play.
    EXPECT_FLOAT_EQ(player->c2dRadius, collider->Radius());
    auto animator = object->GetComponent<platform::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->parameter, "ActionID");
    EXPECT_TRUE(animator->sideView);
    ASSERT_TRUE(animator->view);
    EXPECT_EQ(animator->view->GetObject().Parent(), &player->model->GetObject());
    // Every status has frames of art, and every frame is a picture in the content.
    for (int status = 1; status <= 4; ++status) {
        const auto clip = std::find_if(animator->clips.begin(), animator->clips.end(),
                                       [&](const platform::AnimatorClip& c) { return c.value == status; });
        // Stops here when no clip carries the status, since the loop below would otherwise
        // dereference the end iterator.
        ASSERT_NE(clip, animator->clips.end()) << "no frames for status " << status;
        for (const std::string& frame : clip->frames) {
            EXPECT_TRUE(resources.Find(frame, {".svg"})) << frame;
        }
    }
    scene.Clear();
}

INSTANTIATE_TEST_SUITE_P(Birds, BirdTemplates, testing::Values(1, 2, 3, 4, 5, 6));

TEST(BirdSkins, EachSkinHasItsOwnPictures) {
    const auto sprites = std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources" / "Sprites" / "Birds";
    std::set<std::string> idle;
    for (int skin = 1; skin <= 6; ++skin) {
        std::ifstream in(sprites / std::to_string(skin) / "Idle.svg");
        std::ostringstream text;
        text << in.rdbuf();
        // A file that cannot be opened leaves the text empty, so it fails here with its skin
        // number instead of entering the set as blank text.
        ASSERT_FALSE(text.str().empty()) << "skin " << skin;
        idle.insert(text.str());
    }
    // The set merges equal texts, so two skins sharing one picture would leave 5 entries.
    EXPECT_EQ(idle.size(), 6u);
}
