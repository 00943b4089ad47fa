/*
 * Checks that a level document keeps its content through opening, editing, undo, redo and saving.
 * Each test works on files in a scratch folder of its own, opens a document there, and compares
 * whole contents with SameContent or the saved files byte for byte. A document covers two files,
 * the level and the configuration beside it, and both are read on opening. The modified flag is
 * tested against the last saved state, not against the number of edits made.
 */
#include "editor/LevelDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "game/LevelFileWriter.h"
#include "platform/content/DataAsset.h"
#include "support/ShippedLevels.h"

using namespace inkloop;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are, which the byte comparison of two saves needs. A file
// that can't be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on file before the next
// line opens it.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

struct LevelDocumentTest : ::testing::Test {
    void SetUp() override {
        // The test's name and the process id together keep tests that run at the same time out of
        // each other's folders.
        folder = fs::temp_directory_path() /
                 ("inkloop-doc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A failed opening is recorded with its error and an empty document is returned, so the
    // calling test carries on instead of reading through an empty optional.
    static LevelDocument OpenOrFail(const fs::path& file) {
        std::string error;
        auto document = LevelDocument::Open(file, error);
        EXPECT_TRUE(document) << error;
        return document ? std::move(*document) : LevelDocument{};
    }

    // Sets the asset but no template path; the last test expects to find the path filled in once
    // the box is in a document.
    static LevelPlacement Box(const std::string& name, float x) {
        LevelPlacement box;
        box.name = name;
        box.asset = "Obstacles_Box";
        box.position = {x, -2.0f, 0.0f};
        box.scale = {2.0f, 0.5f, 1.0f};
        return box;
    }

    fs::path folder;
};

// Every shipped level, opened with its configuration, saved and opened again,
// is the level the game read from the shipped file.
TEST_F(LevelDocumentTest, EveryShippedLevelSavesAsTheSameLevel) {
    const fs::path resources = fs::path(INKLOOP_SOURCE_DIR) / "resources";
    const std::vector<int> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string number = std::to_string(level);
        std::string error;
        // Reads the shipped files with the game's own parsers, apart from the document. The
        // comparison below therefore catches anything lost on opening as well as on saving.
        auto shipped = LevelFile::Parse(Read(resources / "Levels" / (number + ".xml")), number + ".xml", error);
        ASSERT_TRUE(shipped) << error;
        auto config = platform::DataAsset::Parse<LevelConfig>(Read(resources / "LevelConfigs" / (number + ".xml")),
                                                              "config", LevelConfig::TYPE_NAME, error);
        ASSERT_TRUE(config) << error;

        fs::copy_file(resources / "Levels" / (number + ".xml"), folder / (number + ".xml"));
        // The document looks for its configuration beside the level as <number>.config.xml, so the
        // shipped file is copied under that name. Saving then overwrites the copies only.
        fs::copy_file(resources / "LevelConfigs" / (number + ".xml"), folder / (number + ".config.xml"));
        LevelDocument document = OpenOrFail(folder / (number + ".xml"));
        ASSERT_TRUE(document.Save(error)) << error;
        LevelDocument again = OpenOrFail(folder / (number + ".xml"));
        EXPECT_TRUE(LevelDocument::SameContent(again.Content(), LevelContent{*shipped, *config}));
        EXPECT_EQ(again.Placements().size(), shipped->size());
    }
}

// Awkward values and names survive a save; a second save writes the same bytes.
TEST_F(LevelDocumentTest, ASavedLevelOpensUnchanged) {
    const fs::path file = folder / "tricky.xml";
    // The file does not exist yet: opening such a path gives an empty document that the first save
    // creates.
    LevelDocument document = OpenOrFail(file);
    EXPECT_TRUE(document.Placements().empty());
    // The name holds the five characters that XML escapes, and a third has no exact decimal form,
    // so the writer has to escape the one and write enough digits for the other.
    LevelPlacement odd = Box("Quote\"<&>'_1", 1.0f / 3.0f);
    // A negative zero and an angle just short of a full turn, which rounding to few digits would
    // make 360.
    odd.rotation = {0.0f, -0.0f, 359.99997f};
    odd.scale = {1e-7f, 9999.999f, 0.1f};
    document.Add(odd);
    LevelConfig config;
    config.initLineStatic = true;
    config.theme = 2;
    config.initPlayerStatus = 3;
    document.SetConfig(config);
    std::string error;
    ASSERT_TRUE(document.Save(error)) << error;
    EXPECT_FALSE(document.IsModified());
    const std::string firstLevel = Read(file);

    LevelDocument again = OpenOrFail(file);
    EXPECT_TRUE(LevelDocument::SameContent(again.Content(), document.Content()));
    ASSERT_TRUE(again.Save(error)) << error;
    EXPECT_EQ(Read(file), firstLevel);
    // A finished save may leave no partial file beside the level.
    EXPECT_FALSE(fs::exists(fs::path(file).concat(".part")));
}

TEST_F(LevelDocumentTest, FilesThatAreNoLevelAreRefusedWithWhere) {
    Write(folder / "bad.xml", "<scene>\n  <Object name=\"A\" asset=\"Obstacles_Box\"><P><position><x>one</x>"
                              "</position></P></Object>\n</scene>\n");
    std::string error;
    EXPECT_FALSE(LevelDocument::Open(folder / "bad.xml", error));
    EXPECT_NE(error.find("bad.xml:2:"), std::string::npos) << error;

    Write(folder / "good.xml", "<scene/>");
    // The level itself is fine here. The refusal comes from the status of 9 in the configuration,
    // and the error has to name that file and not the level.
    Write(folder / "good.config.xml", "<LevelConfig initPlayerStatus=\"9\"/>");
    EXPECT_FALSE(LevelDocument::Open(folder / "good.xml", error));
    EXPECT_NE(error.find("good.config.xml:1:"), std::string::npos) << error;
}

// Each kind of edit is one step; undo walks back through all of them and redo forward.
TEST_F(LevelDocumentTest, EditsUndoAndRedoStepByStep) {
    LevelDocument document = OpenOrFail(folder / "steps.xml");
    // Keeps the content before the first edit and after each of the seven edits, eight states in
    // all. Undoing n times from the end must give states[7 - n].
    std::vector<LevelContent> states{document.Content()};
    const int first = document.Add(Box("Box_1", 0.0f));
    states.push_back(document.Content());
    document.Add(Box("Box_2", 3.0f));
    states.push_back(document.Content());
    document.Move(first, {1.0f, 2.0f, 0.0f});
    states.push_back(document.Content());
    document.Rotate(first, {0.0f, 0.0f, 45.0f});
    states.push_back(document.Content());
    document.Scale(first, {3.0f, 1.0f, 1.0f});
    states.push_back(document.Content());
    LevelConfig config;
    config.finalLineStatic = true;
    document.SetConfig(config);
    states.push_back(document.Content());
    document.Remove(0);
    states.push_back(document.Content());
    ASSERT_EQ(document.Placements().size(), 1u);
    // Removing index 0 moves the second box down to it, so an index kept from before a removal may
    // mean another placement.
    EXPECT_EQ(document.Placements()[0].name, "Box_2");

    // Starts at the state before the last edit, since the document is already at the last one. The
    // index is signed so that the loop can end below 0.
    for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(document.Undo());
        EXPECT_TRUE(LevelDocument::SameContent(document.Content(), states[i])) << "undo to state " << i;
    }
    EXPECT_FALSE(document.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(document.Redo());
        EXPECT_TRUE(LevelDocument::SameContent(document.Content(), states[i])) << "redo to state " << i;
    }
    EXPECT_FALSE(document.Redo());

    // Undoing the removal brings the first box back to index 0 and leaves one step to redo, which
    // the move then has to discard.
    document.Undo();
    document.Move(0, {5.0f, 5.0f, 0.0f});  // a new edit drops what could be redone
    EXPECT_FALSE(document.CanRedo());
}

TEST_F(LevelDocumentTest, ModifiedFollowsSavesUndoAndEditsThatChangeNothing) {
    LevelDocument document = OpenOrFail(folder / "flags.xml");
    EXPECT_FALSE(document.IsModified());
    const int box = document.Add(Box("Box_1", 0.0f));
    EXPECT_TRUE(document.IsModified());
    std::string error;
    ASSERT_TRUE(document.Save(error)) << error;
    EXPECT_FALSE(document.IsModified());

    document.Move(box, document.Placements()[box].position);  // no change: no step
    document.Remove(7);                                         // no such placement
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.CanUndo());  // only the add

    document.Move(box, {4.0f, 0.0f, 0.0f});
    EXPECT_TRUE(document.IsModified());
    document.Undo();
    EXPECT_FALSE(document.IsModified());  // back at what was saved
    document.Undo();
    // The second undo goes back past the save to the empty level, which differs from the file.
    // Redoing the add reaches the saved state again and clears the flag.
    EXPECT_TRUE(document.IsModified());
    document.Redo();
    EXPECT_FALSE(document.IsModified());
}

TEST_F(LevelDocumentTest, UniqueNamesAndSiblingFiles) {
    LevelDocument document = OpenOrFail(folder / "my level.xml");
    document.Add(Box("Box_1", 0.0f));
    document.Add(Box("Box_3", 0.0f));
    // Takes the lowest free number: 1 and 3 are in use, so 2 is given and not 4.
    EXPECT_EQ(document.UniqueName("Box"), "Box_2");
    EXPECT_EQ(document.UniqueName("Lines_Final"), "Lines_Final_1");
    EXPECT_EQ(document.ConfigPath(), folder / "my level.config.xml");
    EXPECT_EQ(document.ReplayPath(), folder / "my level.replay");
    EXPECT_EQ(document.Placements()[0].templatePath, "Prefabs/Obstacles/Box");
}

}  // namespace
