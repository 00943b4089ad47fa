/*
 * Damages a scratch copy of the shipped content in known ways and compares what ContentChecker
 * lists with what was broken. The tests edit files through the fixture, then hand the folder to
 * CheckFolder, which prepares layers and components and returns the defects as lines of text.
 * Lists looks for a fragment among them, and an exact count at the end of most tests shows that
 * one fault does not set off further reports. The untouched copy must give an empty list, which is
 * what lets the other tests count from zero.
 */
#include "game/ContentChecker.h"

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/GameWorld.h"
#include "platform/content/Resources.h"

using namespace inkloop;

namespace {
// The layers and the component types are set up before the check, because templates name both and
// would otherwise be measured against nothing. A failed load of the layers is recorded but does
// not stop the check.
std::vector<std::string> CheckFolder(const std::filesystem::path& folder) {
    platform::Resources resources(folder);
    std::string error;
    EXPECT_TRUE(GameWorld::LoadLayers(resources, error)) << error;
    GameWorld::RegisterComponents();
    return ContentChecker(resources).Check();
}

// Matches a fragment within one defect, so a call can pin the file and line or only the wording.
// Two calls joined by && may be met by two different defects.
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
    // The message is only built when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(defects.empty()) << defects.front();
}

TEST_F(GameFixture, EveryDefectIsListedWithFileAndLine) {
    // The component stands on the second line of the text, the line the defect must name.
    Write("Prefabs/Obstacles/Bad.xml", "<object name=\"Bad\">\n  <component type=\"Wobbler\"/>\n</object>");
    Write("Prefabs/Obstacles/Layered.xml", "<object name=\"L\" layer=\"Sky\"/>");
    Write("ThemeConfigs/2.xml", "<ThemeConfig\n background=\"blue\"/>");
    std::string level = Read("Levels/2.xml");
    // Inserted before the last closing tag, so the level stays well formed and the missing
    // template is its only defect.
    level.insert(level.rfind("</scene>"), "  <A name=\"Ghost\" asset=\"Obstacles_Ghost\"><p/></A>\n");
    Write("Levels/2.xml", level);
    std::filesystem::remove(resources / "LevelConfigs/3.xml");
    // A new level after the shipped ones, unfinished and without its configuration.
    const auto shipped = std::distance(std::filesystem::directory_iterator(resources / "Levels"),
                                       std::filesystem::directory_iterator{});
    // Counting the entries keeps the test valid when levels are added: with 40 shipped files the
    // new one is 41.xml, next in the row and not a gap.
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
    // One defect for each of the first five edits, and two for the new level, its comment and its
    // missing configuration: 5 + 2 = 7.
    EXPECT_EQ(defects.size(), 7u) << ::testing::PrintToString(defects);
}

TEST_F(GameFixture, StrayFilesInTheLevelFolderAreReportedAndNotCountedAsLevels) {
    // Leaves only 1.xml and 2.xml, so the three strays written next would make five entries if
    // they were counted.
    UseLevelCount(2);
    Write("Levels/README", "Levels are numbered 1.xml, 2.xml, ...\n");
    Write("Levels/2.xml~", Read("Levels/2.xml"));
    Write("Levels/backup.xml", Read("Levels/2.xml"));
    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(Lists(defects, "Levels/README:0: not a level file"));
    EXPECT_TRUE(Lists(defects, "Levels/2.xml~:0: not a level file"));
    EXPECT_TRUE(Lists(defects, "Levels/backup.xml:0: not a level file"));
    EXPECT_EQ(defects.size(), 3u) << ::testing::PrintToString(defects);

    // Display level 3 plays file 1 of the two, not a file 3 or 4 that is not there.
    Start(3);
    EXPECT_EQ(GameGlobalStatic::levelCount, 2);
    EXPECT_EQ(GameGlobalStatic::RealLevel(), 1);
    EXPECT_TRUE(Manager().IsLevelPlayable());
}

// What would lock a level, names outside the folder, missing parts and
// pictures, and stray files: each listed with its file and line.
TEST_F(GameFixture, PlayabilityAndReferencesAreChecked) {
    const std::string object = "  <A name=\"%s\" asset=\"%s\"><p><position><x>0</x><y>0</y></position>"
                               "<scale><x>1</x><y>1</y></scale></p></A>\n";
    // Adds one object to a level, just before its closing tag. The first replacement uses up the
    // first %s, so the second find lands on the asset; a name that itself held %s would break
    // this.
    auto place = [&](const std::string& level, const std::string& name, const std::string& asset) {
        std::string text = Read(level);
        std::string line = object;
        line.replace(line.find("%s"), 2, name);
        line.replace(line.find("%s"), 2, asset);
        text.insert(text.rfind("</scene>"), line);
        Write(level, text);
    };
    // A loose obstacle that never reports rest, and a ring whose first child is not its target.
    Write("Prefabs/Obstacles/Loose.xml",
          "<object name=\"Loose\" tag=\"ObstacleDynamic\" layer=\"Obstacle\">\n"
          "  <component type=\"RigidBody\"/>\n  <component type=\"CircleCollider\" radius=\"0.5\"/>\n"
          "  <component type=\"DynamicObject\"/>\n</object>");
    std::string ring = Read("Prefabs/Lines/Ring.xml");
    // 15 is the length of target="Target" with its quotes. The ring keeps its children and only
    // points at another of them.
    ring.replace(ring.find("target=\"Target\""), 15, "target=\"Body\"");
    Write("Prefabs/Lines/Odd.xml", ring);
    place("Levels/2.xml", "Loose_1", "Obstacles_Loose");
    place("Levels/2.xml", "Lines_Odd", "Lines_Odd");
    // No final line in level 3; level 4's final target far off to the right.
    std::string three = Read("Levels/3.xml");
    // The new name has the same 13 characters, and the ring with its template stays in place: it
    // is the name that makes a line the final one.
    three.replace(three.find("Lines_Final_1"), 13, "Lines_Other_1");
    Write("Levels/3.xml", three);
    std::string four = Read("Levels/4.xml");
    const auto finalAt = four.find("Lines_Final_1");
    // Writing a 7 in front of the digits shifts the target far right: 1.6 becomes 71.6, the value
    // in the expected message. The search starts at the final line's name so that no earlier
    // object is moved.
    four.replace(four.find("<x>", finalAt), 3, "<x>7");
    Write("Levels/4.xml", four);
    // A ring dotted with a template that is no dot, a pencil outside the folder, a missing picture.
    std::string magic = Read("Prefabs/Lines/MagicLine.xml");
    const std::string dot = "dotPrefab=\"Prefabs/Dots/Dot\"";
    magic.replace(magic.find(dot), dot.size(), "dotPrefab=\"Prefabs/Obstacles/Box\"");
    Write("Prefabs/Lines/MagicLine.xml", magic);
    // The two pencils fail for different reasons: this path lies outside the content folder, while
    // the next is well placed but names no picture.
    Write("PencilConfigs/2.xml", "<StorePencilConfig drawColor=\"#000000\" pencil=\"/etc/passwd\"/>");
    Write("PencilConfigs/3.xml", "<StorePencilConfig drawColor=\"#000000\" pencil=\"Sprites/Nowhere\"/>");
    Write("Prefabs/Obstacles/Shrunk.xml", "<object name=\"S\">\n  <component type=\"BoxCollider\" size=\"-1 1\"/>\n</object>");
    Write("Levels/notes.txt", "level ideas");

    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(Lists(defects, "Loose_1: the dynamic obstacle Prefabs/Obstacles/Loose has no rest detection"));
    EXPECT_TRUE(Lists(defects, "Lines_Odd: the first child of the line template Prefabs/Lines/Odd must be the line's target"));
    EXPECT_TRUE(Lists(defects, "Levels/3.xml:1: the level has no final line"));
    EXPECT_TRUE(Lists(defects, "Levels/4.xml:10: Lines_Final_1: the final target at (71.6, -2) lies outside the view"));
    EXPECT_TRUE(Lists(defects, "Prefabs/Lines/MagicLine.xml:10: DotLine.dotPrefab: template Prefabs/Obstacles/Box has no "
                               "CircleCollider on its root"));
    EXPECT_TRUE(Lists(defects, "PencilConfigs/2.xml:1: pencil: '/etc/passwd' is not a resource inside the content folder"));
    EXPECT_TRUE(Lists(defects, "PencilConfigs/3.xml:1: pencil: picture Sprites/Nowhere not found"));
    EXPECT_TRUE(Lists(defects, "Prefabs/Obstacles/Shrunk.xml:2: BoxCollider.size: '-1 1' is outside 0 to 10000"));
    EXPECT_TRUE(Lists(defects, "Levels/notes.txt:0: not a level file"));
    // Nine faults were planted and nine reports are allowed, so neither the second object in level
    // 2 nor the shared ring template may add a follow-up report.
    EXPECT_EQ(defects.size(), 9u) << ::testing::PrintToString(defects);
}

// A template that fails to parse is listed once, under its own file: the levels
// that place it, here as their final line, add nothing. A final line whose
// template is missing is that one report too, not also "no final line".
TEST_F(GameFixture, ATemplateThatFailsIsTheOneReportForIt) {
    // The tag is never closed, so the file exists but cannot be parsed.
    Write("Prefabs/Lines/FinalRing.xml", "<object name=\"FinalRing\"");
    std::string level = Read("Levels/2.xml");
    // Swaps 23 characters, the whole asset attribute, and leaves the name Lines_Final_1, so the
    // level still has a final line whose template is missing.
    level.replace(level.find("asset=\"Lines_FinalRing\""), 23, "asset=\"Lines_Gone\"");
    Write("Levels/2.xml", level);
    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(Lists(defects, "Prefabs/Lines/FinalRing.xml:1:"));
    EXPECT_TRUE(Lists(defects, "Levels/2.xml:") && Lists(defects, "Lines_Final_1: template Prefabs/Lines/Gone not found"));
    EXPECT_EQ(defects.size(), 2u) << ::testing::PrintToString(defects);

    // A single level file is checked without the templates: there the level says it.
    const std::filesystem::path own = root / "own.xml";
    // Kept outside the content folder to show that a level can be checked from anywhere while its
    // templates are looked up in the resources.
    std::ofstream(own) << Read("Levels/1.xml");
    platform::Resources content(resources);
    // The broken FinalRing.xml is still on disk; for a single level, a template that does not
    // parse is reported as not found.
    EXPECT_TRUE(Lists(ContentChecker(content).CheckLevelFile(own), "template Prefabs/Lines/FinalRing not found"));
}

TEST_F(GameFixture, ALinkOutOfTheFolderIsNoTemplate) {
    const std::filesystem::path outside = root / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Box.xml") << Read("Prefabs/Obstacles/Box.xml");
    // The linked folder holds a sound copy of Box.xml, so the template can only be turned down for
    // where it really lies, not for what it contains.
    std::filesystem::create_directory_symlink(outside, resources / "Prefabs/Linked");
    std::string level = Read("Levels/1.xml");
    // The underscore in an asset stands for a slash, so Linked_Box names Prefabs/Linked/Box, a
    // path that goes through the link.
    level.insert(level.rfind("</scene>"), "  <A name=\"Far\" asset=\"Linked_Box\"><p/></A>\n");
    Write("Levels/1.xml", level);
    const auto defects = CheckFolder(resources);
    EXPECT_TRUE(Lists(defects, "Far: template Prefabs/Linked/Box not found")) << ::testing::PrintToString(defects);
}
