/*
 * Writes small XML files to the temp directory, passes them to NavSettings::Load and checks the
 * optional it returns, the error text and the number of log lines. Three outcomes are told apart:
 * a readable file overrides the defaults it mentions, an absent file yields the defaults plus one
 * log line, and a defective file yields no settings, a reason in the error string and a silent
 * log. The defaults handed in differ from the shipped values, so a result shows which source it
 * came from.
 */
#include "platform/nav/NavSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"

using namespace inkloop::platform;

namespace {

std::filesystem::path WriteSettings(const std::string& name, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / ("nav_" + name + ".xml");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test loads the file.
    std::ofstream(file) << text;
    return file;
}

NavSettings CallerDefaults() {
    NavSettings defaults;
    defaults.nodeSpacing = 0.25f;
    defaults.margin = 3.0f;
    defaults.navMask = {"Walls"};
    return defaults;
}

// ASSERT_TRUE returns from this helper when there are no settings, so the lines below never read
// an empty optional. maxNearestDistance is not compared.
void ExpectSame(const std::optional<NavSettings>& actual, const NavSettings& expected) {
    ASSERT_TRUE(actual);
    EXPECT_FLOAT_EQ(actual->nodeSpacing, expected.nodeSpacing);
    EXPECT_FLOAT_EQ(actual->margin, expected.margin);
    EXPECT_EQ(actual->navMask, expected.navMask);
}

}  // namespace

TEST(NavSettings, ShippedFileGivesTheGameGraph) {
    LogCapture log;
    std::string error;
    const auto settings = NavSettings::Load(
        std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources/Settings/Navigation.xml", CallerDefaults(), error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FLOAT_EQ(settings->nodeSpacing, 0.1f);
    EXPECT_FLOAT_EQ(settings->margin, 1.0f);
    EXPECT_EQ(settings->navMask, (std::vector<std::string>{"Dot", "Obstacle", "MovingPlatform"}));
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

TEST(NavSettings, MissingFileGivesDefaultsWithOneLogLine) {
    LogCapture log;
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "nav_absent.xml";
    // A file left by an earlier run would hide the missing-file case; removing one that does not
    // exist is no error.
    std::filesystem::remove(file);
    std::string error;
    ExpectSame(NavSettings::Load(file, CallerDefaults(), error), CallerDefaults());
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("nav_absent.xml")) << log.Text();
}

TEST(NavSettings, AttributesLeftOutKeepTheirDefaults) {
    LogCapture log;
    const auto file = WriteSettings("partial", "<Navigation><Grid margin=\"2.5\"/></Navigation>");
    NavSettings expected = CallerDefaults();
    // Only the margin is in the file, so spacing 0.25 and the mask "Walls" must survive from the
    // caller's defaults.
    expected.margin = 2.5f;
    std::string error;
    ExpectSame(NavSettings::Load(file, CallerDefaults(), error), expected);
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

TEST(NavSettings, LayerNamesAreTrimmedAndAnEmptyMaskBlocksNothing) {
    std::string error;
    const auto trimmed = WriteSettings("trimmed", "<Navigation><NavMask><Layer> Rock </Layer></NavMask></Navigation>");
    EXPECT_EQ(NavSettings::Load(trimmed, error).value().navMask, std::vector<std::string>{"Rock"});
    // A mask element that is present but empty replaces the default "Walls" with no layers,
    // whereas leaving the element out keeps the default.
    const auto empty = WriteSettings("emptymask", "<Navigation><NavMask/></Navigation>");
    EXPECT_TRUE(NavSettings::Load(empty, CallerDefaults(), error).value().navMask.empty());
}

// The name serves as both file name and test name suffix, so it must be unique and hold only
// characters GoogleTest accepts in a test name. The reason is a fragment the error must contain,
// not the whole message.
struct DefectiveSettings {
    const char* name;
    const char* text;
    const char* reason;
};

class NavSettingsDefect : public testing::TestWithParam<DefectiveSettings> {};

// A defect is the caller's to report against the file, as for the other settings files.
TEST_P(NavSettingsDefect, GivesNoSettingsAndTheReason) {
    LogCapture log;
    const auto file = WriteSettings(GetParam().name, GetParam().text);
    std::string error;
    EXPECT_FALSE(NavSettings::Load(file, CallerDefaults(), error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

// Some of these look like numbers at first: "0.1cm" starts with a valid one but has trailing text,
// and "inf" is one that many parsers accept, yet both must be refused.
INSTANTIATE_TEST_SUITE_P(
    Files, NavSettingsDefect,
    testing::Values(DefectiveSettings{"malformed", "<Navigation><Grid nodeSpacing=\"0.1\"></Navigation>", "byte"},
                    DefectiveSettings{"noroot", "<Physics/>", "<Navigation>"},
                    DefectiveSettings{"zerospacing", "<Navigation><Grid nodeSpacing=\"0\"/></Navigation>", "nodeSpacing"},
                    DefectiveSettings{"negativespacing", "<Navigation><Grid nodeSpacing=\"-0.1\"/></Navigation>", "nodeSpacing"},
                    DefectiveSettings{"wordspacing", "<Navigation><Grid nodeSpacing=\"0.1cm\"/></Navigation>", "nodeSpacing"},
                    DefectiveSettings{"infinitemargin", "<Navigation><Grid margin=\"inf\"/></Navigation>", "margin"},
                    DefectiveSettings{"negativemargin", "<Navigation><Grid margin=\"-1\"/></Navigation>", "margin"},
                    DefectiveSettings{"emptylayer", "<Navigation><NavMask><Layer>Dot</Layer><Layer/></NavMask></Navigation>", "<Layer>"}),
    [](const testing::TestParamInfo<DefectiveSettings>& info) { return std::string(info.param.name); });
