// Broken content and hostile replays, played through the game binary as a
// player would meet them: each ends with a clear error or plays on, and never
// crashes, hangs or trips the sanitizers. Content defects are also listed by
// --check-content with their file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/GameBinary.h"
#include "support/ScratchContent.h"

namespace {

namespace fs = std::filesystem;

// Declared ahead because the two types need each other: a BadCase edit takes a BadContent&, and
// BadContent derives from WithParamInterface<BadCase>.
class BadContent;

// One row of the table below: a way to break the scratch copy, then what two separate runs must
// answer, first a played level and then --check-content on the same broken files.
struct BadCase {
    const char* name;
    // Called from the test body, once the scratch copy exists. A failed assertion inside Replace
    // or RemoveLineWith leaves only that helper, so the file stays unedited and the test, already
    // marked failed, still runs the game.
    std::function<void(BadContent&)> edit;
    const char* replay;    // a file under the scratch root, an absolute path, or "" for level 1's solution
    // An empty string is found at position 0 of any output, so "" here demands nothing of the log.
    const char* logged;    // what the run must log
    int exitCode;          // 0 played and won, 1 played without the win, 3 refused to start
    const char* checked;   // what --check-content must list, or "" when the content itself is sound
};

// The edits are lambdas outside the class, so the using declaration and the helpers below are
// public to let them reach the scratch files.
class BadContent : public ScratchContent, public testing::WithParamInterface<BadCase> {
public:
    using ScratchContent::Write;

    // Replaces the first `from` after `after` in a content file.
    void Replace(const std::string& file, const std::string& from, const std::string& to,
                 const std::string& after = "") {
        std::string text = Read(file);
        // With an empty `after` the inner find gives 0 and the search covers the whole file. An
        // `after` that does not occur gives npos, the outer find then fails too, and the assertion
        // below reports it.
        const auto at = text.find(from, text.find(after));
        ASSERT_NE(at, std::string::npos) << file << " has no '" << from << "'";
        text.replace(at, from.size(), to);
        Write(file, text);
    }
    // Lines below the removed one move up by one, so an expected file:line pair refers to the
    // edited file, not the shipped one.
    void RemoveLineWith(const std::string& file, const std::string& fragment) {
        std::string text = Read(file);
        const auto at = text.find(fragment);
        ASSERT_NE(at, std::string::npos) << file << " has no '" << fragment << "'";
        // On the first line rfind finds no newline and gives npos; adding 1 wraps it to 0, the
        // start of the text.
        const auto begin = text.rfind('\n', at) + 1;
        // The count takes the line's own newline with it, so no blank line stays behind: a line
        // from 10 with its newline at 25 loses 25 + 1 - 10 = 16 characters.
        text.erase(begin, text.find('\n', at) + 1 - begin);
        Write(file, text);
    }
    [[nodiscard]] const fs::path& Root() const { return root; }
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // game is started. Replays go beside the content folder, where --check-content is not pointed.
    void WriteReplay(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
};

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<object name=\"a\">";
    for (int i = 0; i < depth; ++i) text += "</object>";
    return text;
}

// Columns follow BadCase: name, edit, replay, logged text, exit code of the played run, text
// --check-content must list.
const BadCase CASES[] = {
    {"StrokeWithoutLineRenderer",
     [](BadContent& c) { c.RemoveLineWith("Prefabs/Drawing/DrawingLine.xml", "type=\"LineRenderer\""); },
     "", "DrawingLine needs a LineRenderer on its object", 1,
     "Prefabs/Drawing/DrawingLine.xml:9: DrawingLine needs a LineRenderer on its object"},
    {"NegativeDamping",
     [](BadContent& c) {
         // The attribute is added on the line of the one it follows, so no line number in the file
         // changes.
         c.Replace("Prefabs/Drawing/DrawingLine.xml", "bullet=\"true\"", "bullet=\"true\" linearDamping=\"-1\"");
     },
     "", "RigidBody.linearDamping: '-1' is outside 0 to 1000", 1,
     "Prefabs/Drawing/DrawingLine.xml:7: RigidBody.linearDamping: '-1' is outside 0 to 1000"},
    {"BirdFarAwayAndTurnedWithoutEnd",
     [](BadContent& c) {
         // The level's own number and closing tag now belong to a second <x>, so the XML stays
         // well formed and the oversized value is read as a coordinate, not stopped as a syntax
         // error.
         c.Replace("Levels/1.xml", "<position><x>", "<position><x>3.4e38</x><x>", "\"Birds_Player\"");
         c.Replace("Levels/1.xml", "<rotation>", "<rotation><z>1e30</z>", "\"Birds_Player\"");
     },
     "", "<position><x> '3.4e38' is outside -10000 to 10000", 3, "<position><x> '3.4e38' is outside -10000 to 10000"},
    {"NavigationSpacingTiny",
     [](BadContent& c) {
         c.Replace("Settings/Navigation.xml", "nodeSpacing=\"0.1\"", "nodeSpacing=\"0.000001\"");
         // Fixes the limit within the test, so the 40000 in the expected message does not hang on
         // the shipped settings. The level is still won with exit code 0, while the content check
         // lists the spacing as a defect.
         c.Write("Settings/Limits.xml", "<Limits maxNavNodes=\"40000\"/>");
     },
     "", "more than the limit of 40000", 0, "Settings/Navigation.xml:0: nodeSpacing 1e-06 would make"},
    {"NavigationSpacingFine",
     [](BadContent& c) {
         c.Replace("Settings/Navigation.xml", "nodeSpacing=\"0.1\"", "nodeSpacing=\"0.001\"");
         c.Write("Settings/Limits.xml", "<Limits maxNavNodes=\"40000\"/>");
     },
     "", "more than the limit of 40000", 0, "Settings/Navigation.xml:0: nodeSpacing 0.001 would make"},
    {"NavigationSpacingZero",
     [](BadContent& c) { c.Replace("Settings/Navigation.xml", "nodeSpacing=\"0.1\"", "nodeSpacing=\"0\""); },
     "", "Settings/Navigation.xml:0: nodeSpacing must be a number above 0", 3,
     "Settings/Navigation.xml:0: nodeSpacing must be a number above 0"},
    {"LayerMissingFromTheMatrix",
     [](BadContent& c) { c.RemoveLineWith("Settings/Physics.xml", "name=\"DotHide\""); },
     "", "Settings/Physics.xml:1: the game needs the layer 'DotHide'", 3, "the game needs the layer 'DotHide'"},
    {"TemplateNestedWithoutEnd",
     [](BadContent& c) { c.Write("Prefabs/Obstacles/Deep.xml", Nested(100000)); },
     "", "", 0, "Prefabs/Obstacles/Deep.xml:1: objects nested more than 64 deep"},
    {"CircleFarOffScreen", [](BadContent& c) { c.WriteReplay("far.replay", "circle 0.5 15540 960 150\n"); },
     "far.replay", "", 1, ""},
    {"CircleOfEndlessRadius", [](BadContent& c) { c.WriteReplay("big.replay", "circle 0.5 540 960 1e300\n"); },
     "big.replay", "big.replay:1: the stroke reaches beyond", 3, ""},
    {"CircleAtNoSpeed",
     [](BadContent& c) { c.WriteReplay("slow.replay", "circle 0.5 540 960 150 speed=1e-300\n"); },
     "slow.replay", "slow.replay:1: the shape would take more than", 3, ""},
    {"PolylineAtNoSpeed",
     [](BadContent& c) { c.WriteReplay("slow.replay", "polyline 0.5 1e-300 100 100 900 900\n"); },
     "slow.replay", "slow.replay:1: the shape would take more than", 3, ""},
    {"ReplayFromADevice", [](BadContent&) {}, "/dev/zero", "/dev/zero: not a regular file", 3, ""},
    {"ReplayIsAFolder", [](BadContent& c) { std::filesystem::create_directories(c.Root() / "folder.replay"); },
     "folder.replay", "folder.replay: not a regular file", 3, ""},
};

// Each row is judged twice. The played run shows what a player gets, and the check run shows
// whether the author of the content would have been told; a row may fail one and pass the other,
// as the replay rows do.
TEST_P(BadContent, EndsWithAClearErrorOrPlaysOn) {
    const BadCase& c = GetParam();
    c.edit(*this);
    std::string replay = std::string(INKLOOP_SOURCE_DIR) + "/tests/solutions/1.replay";
    if (*c.replay != '\0') {
        // A leading '/' marks a path to use as it is, such as /dev/zero; other names are files
        // that the edit wrote under the scratch root.
        replay = c.replay[0] == '/' ? c.replay : (root / c.replay).string();
    }
    const GameRun run = RunGame("--headless --level 1 --max-seconds 8 --expect win --resources " + resources.string() +
                                    " --data-dir " + data.string() + " --replay " + replay,
                                true);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
    // These words open a report of the undefined behaviour sanitizer, which by default prints and
    // lets the program go on, so the exit code alone would not show it.
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    // The result line is required of refused runs too, those with exit code 3.
    EXPECT_NE(run.output.find("{\"level\":"), std::string::npos) << "no JSON line: " << run.output;

    const GameRun check = RunGame("--check-content --resources " + resources.string(), true);
    // No replay is passed to this run, so a row whose only defect is its replay must come out with
    // exit code 0.
    if (*c.checked == '\0') {
        EXPECT_EQ(check.exitCode, 0) << check.output;
    } else {
        EXPECT_EQ(check.exitCode, 1) << check.output;
        EXPECT_NE(check.output.find(c.checked), std::string::npos) << check.output;
    }
}

// GoogleTest builds test names from these strings, so each must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reproducers, BadContent, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
