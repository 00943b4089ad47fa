#include "platform/nav/NavSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"

using namespace inkloop::platform;

namespace {

std::filesystem::path WriteSettings(const std::string& name, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / ("nav_" + name + ".xml");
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

void ExpectSame(const NavSettings& actual, const NavSettings& expected) {
    EXPECT_FLOAT_EQ(actual.nodeSpacing, expected.nodeSpacing);
    EXPECT_FLOAT_EQ(actual.margin, expected.margin);
    EXPECT_EQ(actual.navMask, expected.navMask);
}

}  // namespace

TEST(NavSettings, ShippedFileGivesTheGameGraph) {
    LogCapture log;
    const NavSettings settings =
        NavSettings::Load(std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources/Settings/Navigation.xml", CallerDefaults());
    EXPECT_FLOAT_EQ(settings.nodeSpacing, 0.1f);
    EXPECT_FLOAT_EQ(settings.margin, 1.0f);
    EXPECT_EQ(settings.navMask, (std::vector<std::string>{"Dot", "Obstacle", "MovingPlatform"}));
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

TEST(NavSettings, MissingFileGivesDefaultsWithOneLogLine) {
    LogCapture log;
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "nav_absent.xml";
    std::filesystem::remove(file);
    ExpectSame(NavSettings::Load(file, CallerDefaults()), CallerDefaults());
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("nav_absent.xml")) << log.Text();
}

TEST(NavSettings, AttributesLeftOutKeepTheirDefaults) {
    LogCapture log;
    const auto file = WriteSettings("partial", "<Navigation><Grid margin=\"2.5\"/></Navigation>");
    NavSettings expected = CallerDefaults();
    expected.margin = 2.5f;
    ExpectSame(NavSettings::Load(file, CallerDefaults()), expected);
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

TEST(NavSettings, LayerNamesAreTrimmedAndAnEmptyMaskBlocksNothing) {
    const auto trimmed = WriteSettings("trimmed", "<Navigation><NavMask><Layer> Rock </Layer></NavMask></Navigation>");
    EXPECT_EQ(NavSettings::Load(trimmed).navMask, std::vector<std::string>{"Rock"});
    const auto empty = WriteSettings("emptymask", "<Navigation><NavMask/></Navigation>");
    EXPECT_TRUE(NavSettings::Load(empty, CallerDefaults()).navMask.empty());
}

struct DefectiveSettings {
    const char* name;
    const char* text;
    const char* logFragment;
};

class NavSettingsDefect : public testing::TestWithParam<DefectiveSettings> {};

TEST_P(NavSettingsDefect, GivesDefaultsWithOneLogLine) {
    LogCapture log;
    const auto file = WriteSettings(GetParam().name, GetParam().text);
    ExpectSame(NavSettings::Load(file, CallerDefaults()), CallerDefaults());
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains(GetParam().logFragment)) << log.Text();
    EXPECT_TRUE(log.Contains(file.string())) << log.Text();
}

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
