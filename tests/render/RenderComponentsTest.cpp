/*
 * Checks that render components can be built from template text and that their bounds follow
 * transform and width. Most tests register the components, parse a short XML text into a scene
 * through Build, and then read the fields back or look at the error. Registration comes first in
 * each of those tests, so they do not depend on the order in which they run. The bounds test adds
 * its components directly and needs no template.
 */
#include "platform/render/RenderComponents.h"

#include <gtest/gtest.h>

#include "platform/content/Template.h"
#include "platform/core/Scene.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace inkloop::platform;

namespace {

// Returns an empty reference when either parsing or instantiation fails, with the reason left in
// error. The name Test.xml stands for the source of the text, so that messages can say where a bad
// value is. The template itself ends with this call, while the object lives on in the scene.
Ref<SceneObject> Build(Scene& scene, const char* text, std::string& error) {
    auto tmpl = Template::Parse(text, "Test.xml", error);
    if (!tmpl) {
        return {};
    }
    return tmpl->InstantiateLocal(scene, nullptr, error);
}

}  // namespace

TEST(RenderComponents, TemplatesFillEveryRendererField) {
    RegisterRenderComponents();
    Scene scene;
    std::string error;
    auto object = Build(scene, R"(<object name="Level">
  <component type="Camera" orthographicSize="10" backgroundColor="#336699" depth="2"/>
  <component type="SpriteRenderer" shape="roundedBox" size="2 1" color="0.3 0.3 0.35 1" sprite="Sprites/Box"
             cornerRadius="0.25" sortingOrder="3"/>
  <component type="ShapeRenderer" points="0,0 1,0 1,1" color="1 0 0 1" sortingOrder="-1"/>
  <component type="LineRenderer" positions="0,0 2,0 2,2" startWidth="0.2" endWidth="0.1" roundCaps="false"
             useWorldSpace="false" startColor="1 1 1 1" endColor="0 0 0 0"/>
</object>)", error);
    ASSERT_TRUE(object) << error;
    auto camera = object->GetComponent<Camera>();
    EXPECT_EQ(camera->OrthographicSize(), 10.0f);
    // The last two hex digits are blue: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(camera->BackgroundColor().b, 0x99 / 255.0f, 1e-6f);
    EXPECT_EQ(camera->Depth(), 2);
    auto sprite = object->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->Shape(), SpriteShape::RoundedBox);
    EXPECT_EQ(sprite->Size(), (Vec2{2, 1}));
    EXPECT_EQ(sprite->Sprite(), "Sprites/Box");
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_EQ(sprite->CornerRadius(), 0.25f);
    auto shape = object->GetComponent<ShapeRenderer>();
    EXPECT_EQ(shape->Points().size(), 3u);
    EXPECT_EQ(shape->sortingOrder, -1);
    auto line = object->GetComponent<LineRenderer>();
    EXPECT_EQ(line->PositionCount(), 3);
    // Positions written with two numbers get z = 0.
    EXPECT_EQ(line->GetPosition(2), (Vec3{2, 2, 0}));
    EXPECT_FALSE(line->roundCaps);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->endColor.a, 0.0f);
}

TEST(RenderComponents, BadValuesAreRefusedWithWhere) {
    RegisterRenderComponents();
    Scene scene;
    for (const char* text : {R"(<object name="A"><component type="SpriteRenderer" shape="star"/></object>)",
                             R"(<object name="B"><component type="Camera" orthographicSize="0"/></object>)",
                             R"(<object name="C"><component type="LineRenderer" positions="0,0 1"/></object>)"}) {
        std::string error;
        EXPECT_FALSE(Build(scene, text, error)) << text;
        EXPECT_NE(error.find("Test.xml:1"), std::string::npos) << error;
    }
}

TEST(RenderComponents, ACameraCullsLayersByNumberOrNameAndMayBeRound) {
    RegisterRenderComponents();
    // Layer names are static state. They are cleared and defined before any template is built,
    // because the masks below refer to them, and cleared again at the end so that other tests do
    // not see them.
    Layers::Reset();
    Layers::Define(3, "Line");
    Layers::Define(20, "Overlay");
    Scene scene;
    struct Case {
        const char* mask;
        bool ok;
        unsigned expected;
    };
    // A plain number is the mask itself, not a layer: 5 is binary 101, so layers 0 and 2. Names
    // set one bit each, and a name with an exclamation mark is taken away from all layers. Mixing
    // both kinds, or using an unknown name, is refused, and expected is then not read.
    for (const Case& c : {Case{"5", true, 5u}, Case{"Line Overlay", true, (1u << 3) | (1u << 20)},
                          Case{"!Overlay", true, Camera::ALL_LAYERS & ~(1u << 20)},
                          Case{"Line !Overlay", false, 0}, Case{"Nowhere", false, 0}}) {
        std::string error;
        const std::string text = std::string(R"(<object name="Lens"><component type="Camera" cullingMask=")") +
                                 c.mask + R"(" viewportShape="ellipse"/></object>)";
        auto object = Build(scene, text.c_str(), error);
        EXPECT_EQ(static_cast<bool>(object), c.ok) << c.mask << ": " << error;
        if (object) {
            EXPECT_EQ(object->GetComponent<Camera>()->CullingMask(), c.expected) << c.mask;
            EXPECT_EQ(object->GetComponent<Camera>()->Shape(), ViewportShape::Ellipse);
        }
    }
    std::string error;
    EXPECT_FALSE(Build(scene, R"(<object name="L"><component type="Camera" viewportShape="star"/></object>)", error));
    Layers::Reset();
}

TEST(RenderComponents, BoundsFollowTheTransformAndTheWidth) {
    Scene scene;
    auto object = scene.CreateObject("Thing");
    object->GetTransform().SetPosition({5, 1, 0});
    object->GetTransform().SetLocalScale({2, 2, 1});
    object->GetTransform().SetLocalEulerAngles({0, 0, 90});
    auto sprite = object->AddComponent<SpriteRenderer>();
    // Scaled by 2 the sprite is 6 by 2, and the quarter turn swaps the sides to 2 by 6 around the
    // object's position.
    sprite->SetSize({3, 1});
    const Aabb box = sprite->Bounds();
    EXPECT_NEAR(box.Size().x, 2.0f, 1e-4f);  // turned a quarter: the long side stands up
    EXPECT_NEAR(box.Size().y, 6.0f, 1e-4f);
    EXPECT_NEAR(box.Center().x, 5.0f, 1e-4f);

    auto line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    // Position 0 is never set and counts as the origin, which is why the box below starts at
    // -0.25.
    line->SetPosition(1, {4, 0, 0});
    line->SetWidth(0.5f);
    // Half the width, 0.25, is added around the points in x and y, so also beyond the line's ends,
    // but not in z.
    EXPECT_EQ(line->Bounds().min, (Vec3{-0.25f, -0.25f, 0}));
    EXPECT_EQ(line->Bounds().max, (Vec3{4.25f, 0.25f, 0}));
    line->SetPositionCount(1);
    EXPECT_EQ(line->PositionCount(), 1);
}
