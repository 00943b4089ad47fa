#include "game/ContentChecker.h"

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/GameWorld.h"
#include "platform/content/Resources.h"

using namespace inkloop;

namespace {
std::vector<std::string> CheckFolder(const std::filesystem::path& folder) {
    platform::Resources resources(folder);
    std::string error;
    EXPECT_TRUE(GameWorld::LoadLayers(resources, error)) << error;
    GameWorld::RegisterComponents();
    return ContentChecker(resources).Check();
}

bool Lists(const std::vector<std::string>& defects, const std::string& fragment) {
    for (const auto& defect : defects) {
        if (defect.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}
}  // namespace

TEST_F(GameFixture, ShippedContentHasNoDefect) {
    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(defects.empty()) << defects.front();
}

TEST_F(GameFixture, EveryDefectIsListedWithFileAndLine) {
    Write("Prefabs/Obstacles/Bad.xml", "<object name=\"Bad\">\n  <component type=\"Wobbler\"/>\n</object>");
    Write("Prefabs/Obstacles/Layered.xml", "<object name=\"L\" layer=\"Sky\"/>");
    Write("ThemeConfigs/2.xml", "<ThemeConfig\n background=\"blue\"/>");
    std::string level = Read("Levels/2.xml");
    level.insert(level.rfind("</scene>"), "  <A name=\"Ghost\" asset=\"Obstacles_Ghost\"><p/></A>\n");
    Write("Levels/2.xml", level);
    std::filesystem::remove(resources / "LevelConfigs/3.xml");
    // A new level after the shipped ones, unfinished and without its configuration.
    const auto shipped = std::distance(std::filesystem::directory_iterator(resources / "Levels"),
                                       std::filesystem::directory_iterator{});
    const std::string next = std::to_string(shipped + 1);
    Write("Levels/" + next + ".xml", "<scene>\n<!-- nothing here yet --></scene>");

    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(Lists(defects, "Prefabs/Obstacles/Bad.xml:2: unknown component type 'Wobbler'"));
    EXPECT_TRUE(Lists(defects, "Prefabs/Obstacles/Layered.xml:1: unknown layer 'Sky'"));
    EXPECT_TRUE(Lists(defects, "ThemeConfigs/2.xml:1: background:"));
    EXPECT_TRUE(Lists(defects, "Levels/2.xml:") && Lists(defects, "template Prefabs/Obstacles/Ghost not found"));
    EXPECT_TRUE(Lists(defects, "LevelConfigs/3.xml:0: missing"));
    EXPECT_TRUE(Lists(defects, "Levels/" + next + ".xml:2: a comment where an element must stand"));
    EXPECT_TRUE(Lists(defects, "LevelConfigs/" + next + ".xml:0: missing"));
    EXPECT_EQ(defects.size(), 7u) << ::testing::PrintToString(defects);
}

TEST_F(GameFixture, StrayFilesInTheLevelFolderAreReportedAndNotCountedAsLevels) {
    UseLevelCount(2);
    Write("Levels/README", "Levels are numbered 1.xml, 2.xml, ...\n");
    Write("Levels/2.xml~", Read("Levels/2.xml"));
    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(Lists(defects, "Levels/README:0: not a level file"));
    EXPECT_TRUE(Lists(defects, "Levels/2.xml~:0: not a level file"));
    EXPECT_EQ(defects.size(), 2u) << ::testing::PrintToString(defects);

    // Display level 3 plays file 1 of the two, not a file 3 or 4 that is not there.
    Start(3);
    EXPECT_EQ(GameGlobalStatic::levelCount, 2);
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 1);
    EXPECT_TRUE(Manager().IsLevelPlayable());
}
