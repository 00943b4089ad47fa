#include "platform/content/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

using namespace inkloop::platform;
namespace fs = std::filesystem;

namespace {
struct ContentFolder : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("inkloop-res-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(root / "Levels");
        fs::create_directories(root / "Prefabs/Obstacles");
        Write("Levels/1.xml", "<scene/>");
        Write("Levels/2.xml", "<scene/>");
        Write("Prefabs/Obstacles/Box.xml", "<object/>");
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
