/*
 * Checks lookup by name under a content root, using a small tree that the fixture builds on disk
 * and removes again for each of its tests. The name check alone runs as a table; the other tests
 * go through a Resources object on that root. A name or link that leads out of the root gives the
 * same empty result as a missing file, and a refused read also logs a line, so LogCapture is made
 * before the reads.
 */
#include "platform/content/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

using namespace inkloop::platform;
namespace fs = std::filesystem;

namespace {
struct ContentFolder : ::testing::Test {
    // The process id keeps two test processes that run at once from sharing, and deleting, one
    // folder.
    fs::path root = fs::temp_directory_path() / ("inkloop-res-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(root / "Levels");
        fs::create_directories(root / "Prefabs/Obstacles");
        Write("Levels/1.xml", "<scene/>");
        Write("Levels/2.xml", "<scene/>");
        Write("Prefabs/Obstacles/Box.xml", "<object/>");
        // Lies beside the root, so "../inkloop-outside" names a file that exists: an empty result
        // then shows a refusal, not a missing file.
        std::ofstream(fs::temp_directory_path() / "inkloop-outside.xml") << "secret";
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
};
}  // namespace

TEST(ResourcesNames, UnsafeNamesAreRefused) {
    struct Case {
        std::string name;
        bool safe;
    };
    // A double dot is refused as a whole path part but not inside a name such as "a..b". The case
    // with a null passes its length, 10, since a plain literal would end at the null and test
    // "Levels/1" instead.
    const Case cases[] = {
        {"Levels/1", true},
        {"Prefabs/Obstacles/Box", true},
        {"a..b/c", true},
        {"../inkloop-outside", false},
        {"Levels/../../x", false},
        {"..", false},
        {"/etc/passwd", false},
        {"Levels\\1", false},
        {std::string("Levels/1\0x", 10), false},
        {"C:/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resources::IsSafeName(c.name), c.safe) << c.name;
    }
}

TEST_F(ContentFolder, FindsReadsAndListsInsideTheRoot) {
    Resources resources(root);
    EXPECT_EQ(resources.ReadText("Levels/1").value_or(""), "<scene/>");
    EXPECT_FALSE(resources.ReadText("Levels/3"));
    // List drops the .xml ending, so its results can go straight to ReadText; ListRecursive below
    // keeps it.
    EXPECT_EQ(resources.List("Levels"), (std::vector<std::string>{"Levels/1", "Levels/2"}));
    EXPECT_TRUE(resources.List("Nothing").empty());
    EXPECT_EQ(resources.ListRecursive("Prefabs"), (std::vector<std::string>{"Prefabs/Obstacles/Box.xml"}));
}

TEST_F(ContentFolder, AnEscapingNameIsLoggedAndAbsent) {
    Resources resources(root);
    LogCapture log;
    EXPECT_FALSE(resources.ReadText("../inkloop-outside"));
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_TRUE(resources.List("../").empty());
}

TEST_F(ContentFolder, LinksThatLeadOutsideAreRefusedAndUnlisted) {
    const fs::path outside = fs::temp_directory_path() / ("inkloop-res-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    std::ofstream(outside / "Spy.xml") << "<object name=\"Spy\"/>";
    fs::create_directory_symlink(outside, root / "Prefabs/Linked");
    fs::create_symlink(outside / "Spy.xml", root / "Prefabs/Obstacles/Spy.xml");
    // A link that stays inside the folder is fine.
    fs::create_symlink(root / "Prefabs/Obstacles/Box.xml", root / "Prefabs/Obstacles/Crate.xml");

    Resources resources(root);
    LogCapture log;
    EXPECT_FALSE(resources.ReadText("Prefabs/Linked/Spy"));
    EXPECT_FALSE(resources.ReadText("Prefabs/Obstacles/Spy"));
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_TRUE(log.Contains("a link takes it outside the content folder")) << log.Text();
    EXPECT_EQ(resources.ReadText("Prefabs/Obstacles/Crate").value_or(""), "<object/>");
    EXPECT_TRUE(resources.List("Prefabs/Linked").empty());
    EXPECT_EQ(resources.ListRecursive("Prefabs"),
              (std::vector<std::string>{"Prefabs/Obstacles/Box.xml", "Prefabs/Obstacles/Crate.xml"}));
    fs::remove_all(outside);
}
