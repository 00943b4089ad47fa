/*
 * Takes object templates from XML text to live objects in a scene, and data assets from XML to
 * plain structs. Parsing checks the shape of the text; component types, fields, layers and object
 * paths are checked later, when the template is instantiated, so the tests keep two tables of
 * defects. Both stages fill an error string with file, line and reason. The fixture must set up
 * the layer table and component registry first, because instantiation looks names up in them.
 */
#include "platform/content/Template.h"

#include <gtest/gtest.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/DataAsset.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {

class Spinner final : public Behaviour {
public:
    float speed = 1.0f;
    Color tint;
    std::vector<Vec2> path;
    Ref<Transform> target;
    // Starts at a value the template does not hold, so a hook that did not run shows up as -1.
    float speedSeenAtCreate = -1.0f;

    static void DeclareFields(FieldSet<Spinner>& fields) {
        fields.Add("speed", &Spinner::speed).Add("tint", &Spinner::tint).Add("path", &Spinner::path);
        fields.Add("target", &Spinner::target);
    }
    // Copies the speed at wake time: 3.5 proves the fields were set before the hook, 1.0 would
    // mean it ran on the defaults.
    void OnCreate() override { speedSeenAtCreate = speed; }
    void OnDestroy() override { target.Reset(); }
};

// The target path runs from the object that holds the component, and names children written after
// it, so it can be resolved only once the whole tree is built. Tip is inactive to show that such
// objects are found too.
const char* SPINNER = R"(<object name="Spinner" tag="Line" layer="Line">
  <transform position="1 2 0" scale="2 2 1"/>
  <component type="Spinner" speed="3.5" tint="#FF000080" target="Arm/Tip">
    <field name="path">0,0 1,0 1,1</field>
  </component>
  <object name="Arm">
    <object name="Tip" active="false"/>
  </object>
</object>)";

struct TemplateFixture : ::testing::Test {
    Scene scene;
    void SetUp() override {
        // The layer table is shared by the whole process, so it is emptied before the one layer
        // these tests need is defined.
        Layers::Reset();
        Layers::Define(8, "Line");
        ComponentRegistry::Register<Spinner>("Spinner");
    }
    std::optional<Template> ParseOk(const char* text) {
        std::string error;
        auto parsed = Template::Parse(text, "Spinner.xml", error);
        EXPECT_TRUE(parsed) << error;
        return parsed;
    }
};

}  // namespace

TEST_F(TemplateFixture, BuildsTheTreeSetsFieldsThenWakes) {
    auto tmpl = ParseOk(SPINNER);
    ASSERT_TRUE(tmpl);
    auto parent = scene.CreateObject("Env");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    std::string error;
    // The placement given here replaces the root's position from the file and is in world space:
    // under a parent at x = 10 the object still stands at (5, 5, 0), not (15, 5, 0). The scale of
    // 2 comes from the file and stays.
    auto object = tmpl->Instantiate(scene, parent.Get(), {5, 5, 0}, {0, 0, 30}, error);
    ASSERT_TRUE(object) << error;
    EXPECT_EQ(object->Parent(), parent.Get());
    EXPECT_EQ(object->Tag(), "Line");
    EXPECT_EQ(object->Layer(), 8);
    EXPECT_EQ(object->GetTransform().Position(), (Vec3{5, 5, 0}));
    EXPECT_NEAR(object->GetTransform().RotationZ(), 30.0f, 1e-4f);
    EXPECT_EQ(object->GetTransform().LocalScale(), (Vec3{2, 2, 1}));

    auto spinner = object->GetComponent<Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->speedSeenAtCreate, 3.5f);
    // The last two hex digits are alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(spinner->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(spinner->path.size(), 3u);
    ASSERT_FALSE(spinner->target.IsNull());
    EXPECT_EQ(spinner->target->GetObject().Name(), "Tip");
    EXPECT_FALSE(spinner->target->GetObject().ActiveSelf());
}

TEST_F(TemplateFixture, DefectsNameFileLineAndReasonAndLeaveNothingBehind) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case parseCases[] = {
        {"<scene/>", "Spinner.xml:1: the root of a template must be <object>"},
        {"<object>\n<transform position=\"1 x 0\"/></object>", "Spinner.xml:2: position"},
        {"<object>\n\n<thing/></object>", "Spinner.xml:3: unknown element <thing>"},
        {"<object><unclosed></object>", "Spinner.xml:1:"},
    };
    for (const Case& c : parseCases) {
        std::string error;
        EXPECT_FALSE(Template::Parse(c.text, "Spinner.xml", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }

    // These texts parse without error, as ParseOk confirms, and fail only when built.
    const Case buildCases[] = {
        {"<object>\n<component type=\"Nope\"/></object>", "Spinner.xml:2: unknown component type 'Nope'"},
        {"<object>\n<component type=\"Spinner\" speed=\"fast\"/></object>", "Spinner.xml:2: Spinner.speed: a number"},
        {"<object><component type=\"Spinner\" spin=\"1\"/></object>", "unknown field 'spin'"},
        {"<object><component type=\"Spinner\" target=\"Missing\"/></object>", "no object at path 'Missing'"},
        {"<object layer=\"Nowhere\"/>", "unknown layer 'Nowhere'"},
    };
    for (const Case& c : buildCases) {
        auto tmpl = ParseOk(c.text);
        ASSERT_TRUE(tmpl);
        std::string error;
        EXPECT_FALSE(tmpl->Instantiate(scene, nullptr, {}, {}, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // A failed build takes back what it had made; the scene is shared by the cases, so a
        // leftover root would show here.
        EXPECT_TRUE(scene.Roots().empty());
    }
}

namespace {
struct Settings {
    bool flag = false;
    int count = 7;
    Color colour;
    static void DeclareFields(FieldSet<Settings>& fields) {
        fields.Add("flag", &Settings::flag).Add("count", &Settings::count).Add("colour", &Settings::colour);
    }
};
}  // namespace

TEST(DataAsset, FieldsOverrideDefaultsAndDefectsAreReported) {
    std::string error;
    auto settings = DataAsset::Parse<Settings>("<Settings flag=\"true\">\n<field name=\"colour\">0 0.5 1</field></Settings>",
                                               "Settings.xml", "Settings", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_TRUE(settings->flag);
    EXPECT_EQ(settings->count, 7);
    // Three numbers give red, green and blue; alpha is then 1.
    EXPECT_EQ(settings->colour, (Color{0, 0.5f, 1, 1}));

    EXPECT_FALSE(DataAsset::Parse<Settings>("<Other/>", "Settings.xml", "Settings", error));
    EXPECT_NE(error.find("expected <Settings>"), std::string::npos);
    // The bad attribute stands on the second line, but the reported line is that of its element's
    // opening, 1.
    EXPECT_FALSE(DataAsset::Parse<Settings>("<Settings\n count=\"1.5\"/>", "Settings.xml", "Settings", error));
    EXPECT_NE(error.find("Settings.xml:1: count: a whole number"), std::string::npos) << error;
}
