/*
 * Checks how level text becomes a flat list of placements, in file order, each with its template
 * path, position, rotation and scale. When the text is malformed, Parse returns nothing and puts
 * the place and the reason in the error string instead. Values carry over between the placements
 * of one object element but not from one element to the next.
 */
#include "game/LevelFile.h"

#include <gtest/gtest.h>

using namespace inkloop;

namespace {
// The placement tags a, b and p are arbitrary names, and colour is an element the parser has to
// pass over.
const char* TWO_PLACEMENTS = R"(<scene>
  <Box name="Box_1" asset="Obstacles_Box">
    <a><position><x>1.5</x><y>-2</y><z>0</z></position><rotation><z>30</z></rotation>
       <scale><x>2</x><y>0.5</y><z>1</z></scale><colour><r>1</r></colour></a>
    <b><position><x>4</x></position></b>
  </Box>
  <Bird name="Birds_Player" asset="Anything"><p><position><y>3</y></position></p></Bird>
</scene>)";
}  // namespace

TEST(LevelFile, ReadsPlacementsInOrderCarryingValuesOver) {
    std::string error;
    auto placements = LevelFile::Parse(TWO_PLACEMENTS, "Levels/1.xml", error);
    ASSERT_TRUE(placements) << error;
    ASSERT_EQ(placements->size(), 3u);
    const LevelPlacement& first = (*placements)[0];
    EXPECT_EQ(first.name, "Box_1");
    // The asset's underscore becomes a folder separator below Prefabs.
    EXPECT_EQ(first.templatePath, "Prefabs/Obstacles/Box");
    EXPECT_EQ(first.position, (platform::Vec3{1.5f, -2, 0}));
    EXPECT_EQ(first.rotation, (platform::Vec3{0, 0, 30}));
    EXPECT_EQ(first.scale, (platform::Vec3{2, 0.5f, 1}));
    // The second placement starts from what the first left.
    const LevelPlacement& second = (*placements)[1];
    // Only x is given, so 4 replaces 1.5 while y keeps the -2 of the placement before.
    EXPECT_EQ(second.position, (platform::Vec3{4, -2, 0}));
    EXPECT_EQ(second.scale, first.scale);
    // A new object element starts again from zero: no scale means scale 0.
    const LevelPlacement& bird = (*placements)[2];
    EXPECT_EQ(bird.position, (platform::Vec3{0, 3, 0}));
    EXPECT_EQ(bird.scale, (platform::Vec3{}));
    EXPECT_EQ(LevelFile::TemplatePathOf("Birds_Player3"), "Prefabs/Birds/Player3");
}

TEST(LevelFile, MalformedFilesNameFileLineAndReason) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A decimal comma or an empty value is refused rather than read as 1 or 0. Comments are
    // refused at each depth: under the scene, under an object and inside a position.
    const Case cases[] = {
        {"<level/>", "Levels/7.xml:1: the root must be <scene>, found <level>"},
        {"<scene>\n<A name='a' asset='b'><p><position><x>1,5</x></position></p></A></scene>",
         "Levels/7.xml:2: <x> is not a number: '1,5'"},
        {"<scene>\n<A name='a' asset='b'><p><position><x>abc</x></position></p></A></scene>", "is not a number"},
        {"<scene>\n<A name='a' asset='b'><p><position><x></x></position></p></A></scene>", "is not a number: ''"},
        {"<scene>\n\n<!-- a comment --></scene>", "Levels/7.xml:3: a comment where an element must stand"},
        {"<scene><A name='a' asset='b'>\n<!-- placement? --></A></scene>", "Levels/7.xml:2: a comment"},
        {"<scene><A><p><position>\n<!--x--></position></p></A></scene>", "Levels/7.xml:2: a comment"},
        {"<scene><A><p><position><x><b>1</b></x></position></p></A></scene>", "must hold only a number"},
        {"<scene>stray text</scene>", "text where an element must stand"},
        {"<scene><A></scene>", "Levels/7.xml:1:"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that an earlier message cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(LevelFile::Parse(c.text, "Levels/7.xml", error)) << c.text;
        // A search rather than an equality, because some rows give only part of the message; the
        // unclosed element, for one, gives only its place.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

// Spaces around a number, a leading plus and an exponent are all accepted, so 1e1 is 10. The
// unknown element w is skipped together with its child.
TEST(LevelFile, NumbersInTheirPlainDecimalForms) {
    std::string error;
    auto placements = LevelFile::Parse(
        "<scene><A name='a' asset='b'><p><position><x> -3 </x><y>+0.25</y><z>1e1</z></position><w><q/></w></p></A></scene>",
        "Levels/1.xml", error);
    ASSERT_TRUE(placements) << error;
    EXPECT_EQ((*placements)[0].position, (platform::Vec3{-3, 0.25f, 10}));
}
