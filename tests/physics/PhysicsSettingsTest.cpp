/*
 * Checks the reading of the physics settings from three sides: the game's own file, texts with one
 * defect each, and a folder whose file is missing or broken. Parse hands its complaint back in a
 * string, while Load writes it to the log and falls back to a single layer. Load also sets the
 * names that Layers looks up, and that table is static, so a test must load its settings before it
 * asks for a layer by name.
 */
#include "platform/physics/PhysicsSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;

TEST(PhysicsSettings, GameFileDefinesLayersAndASymmetricMatrix) {
    Resources resources(INKLOOP_SOURCE_DIR "/resources");
    LogCapture log;
    const PhysicsSettings settings = PhysicsSettings::Load(resources);
    EXPECT_EQ(log.Lines(), 0);
    const int line = Layers::NameToLayer("Line");
    const int obstacle = Layers::NameToLayer("Obstacle");
    const int platform = Layers::NameToLayer("MovingPlatform");
    const int stopper = Layers::NameToLayer("MovingCollider");
    // NameToLayer gives -1 for an unknown name and 0 for Default; either would make the checks
    // below ask about the wrong layer.
    ASSERT_GT(line, 0);
    ASSERT_GT(stopper, 0);
    EXPECT_EQ(settings.LayerList().size(), 13u);
    EXPECT_FALSE(settings.Collides(line, line));
    EXPECT_TRUE(settings.Collides(line, obstacle));
    EXPECT_TRUE(settings.Collides(obstacle, line));
    // MovingCollider lists only MovingPlatform; the other way round follows.
    EXPECT_TRUE(settings.Collides(platform, stopper));
    // An equality, not a bit test: the MovingPlatform bit must be set and no other.
    EXPECT_EQ(settings.CollisionMask(stopper), 1u << platform);
    EXPECT_EQ(settings.CollisionMask(Layers::NameToLayer("DotHide")), 0u);
    // A line's band and dots wait outside the broad phase; what they meet does not.
    EXPECT_TRUE(settings.IsOnDemand(line));
    EXPECT_TRUE(settings.IsOnDemand(Layers::NameToLayer("Dot")));
    EXPECT_FALSE(settings.IsOnDemand(obstacle));
    EXPECT_FALSE(settings.IsOnDemand(Layers::NameToLayer("Player")));
}

TEST(PhysicsSettings, DefectsAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"<Physic/>", "expected <Physics>"},
        {"<Physics>\n<Layer index=\"40\" name=\"A\"/></Physics>", "Physics.xml:2: index"},
        {"<Physics><Layer index=\"1\"/></Physics>", "needs a name"},
        {"<Physics><Layer index=\"1\" name=\"A\"/><Layer index=\"1\" name=\"B\"/></Physics>", "twice"},
        {"<Physics><Layer index=\"1\" name=\"A\" collidesWith=\"Ghost\"/></Physics>", "unknown layer 'Ghost'"},
        {"<Physics><Rule/></Physics>", "only <Layer>"},
        {"<Physics><Layer index=\"1\" name=\"A\" onDemand=\"yes\"/></Physics>", "onDemand must be true or false"},
        // Two on-demand pieces would each wait for the other to come near.
        {"<Physics><Layer index=\"1\" name=\"A\" collidesWith=\"B\" onDemand=\"true\"/>"
         "<Layer index=\"2\" name=\"B\" onDemand=\"true\"/></Physics>",
         "may not collide with an onDemand layer"},
        {"<Physics><Layer", "Physics.xml"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(PhysicsSettings::Parse(c.text, "Physics.xml", error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(PhysicsSettings, MissingOrBrokenFileGivesTheDefaultLayerOnly) {
    const auto root = std::filesystem::temp_directory_path() / "inkloop-physics-settings";
    // A Physics.xml left by a run that stopped halfway would spoil the "not found" half.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Settings");
    Resources resources(root);
    {
        // Each half has its own capture, so the count of 1 covers a single Load.
        LogCapture log;
        const PhysicsSettings settings = PhysicsSettings::Load(resources);
        EXPECT_EQ(log.Lines(), 1);
        EXPECT_TRUE(log.Contains("not found"));
        EXPECT_EQ(settings.LayerList().size(), 1u);
        EXPECT_TRUE(settings.Collides(0, 0));
        // The fallback replaces the layer names too: "Line" must be unknown even if an earlier
        // test in this process loaded the game's file.
        EXPECT_EQ(Layers::NameToLayer("Line"), -1);
        EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(root / "Settings" / "Physics.xml") << "<Physics><Layer index=\"x\" name=\"A\"/></Physics>";
    {
        LogCapture log;
        const PhysicsSettings settings = PhysicsSettings::Load(resources);
        EXPECT_EQ(log.Lines(), 1);
        EXPECT_TRUE(log.Contains("Settings/Physics.xml:1"));
        EXPECT_EQ(settings.LayerList().size(), 1u);
    }
    std::filesystem::remove_all(root);
}
