/*
 * Feeds argument lists to CommandLine::Parse and looks at the two ways it can end: a filled set of
 * options, or no result and a message in the caller's error string. The first two tests read
 * values and defaults back from the result. The last runs a table of wrong lines and looks for the
 * start of the message each must give. No game is started, so only the parsing and its checks
 * between options are covered.
 */
#include "game/CommandLine.h"

#include <gtest/gtest.h>

using namespace inkloop;

TEST(CommandLine, ReadsOptionsInBothForms) {
    // One line mixes `--name value` with `--name=value`, and the shift holds a negative number,
    // which must not be taken for an option.
    std::string error;
    auto line = CommandLine::Parse({"--headless", "--level", "41", "--data-dir=/tmp/d", "--max-seconds", "2.5",
                                    "--ads=never", "--expect", "win", "--screenshot", "a.png", "--at=3",
                                    "--replay-shift=-0.1,0.25"},
                                   error);
    // Stops the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->level, 41);
    EXPECT_EQ(line->dataDir, "/tmp/d");
    EXPECT_DOUBLE_EQ(line->maxSeconds, 2.5);
    EXPECT_EQ(line->ads, "never");
    EXPECT_EQ(line->expect, "win");
    EXPECT_DOUBLE_EQ(line->screenshotAt, 3.0);
    EXPECT_DOUBLE_EQ(line->replayShiftX, -0.1);
    EXPECT_DOUBLE_EQ(line->replayShiftY, 0.25);

    auto defaults = CommandLine::Parse({"--headless"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_DOUBLE_EQ(defaults->maxSeconds, CommandLine::DEFAULT_HEADLESS_SECONDS);
    // 0 stands for no level chosen. It cannot be confused with a typed level, because
    // MistakesAreNamed has `--level 0` refused.
    EXPECT_EQ(defaults->level, 0);
}

TEST(CommandLine, TheHeadlessScreenIsAPhoneUnlessSized) {
    std::string error;
    auto phone = CommandLine::Parse({"--headless"}, error);
    ASSERT_TRUE(phone) << error;
    EXPECT_EQ(phone->screenWidth, 1080);
    EXPECT_EQ(phone->screenHeight, 1920);
    auto wide = CommandLine::Parse({"--headless", "--screen=1920x1080"}, error);
    ASSERT_TRUE(wide) << error;
    EXPECT_EQ(wide->screenWidth, 1920);
    EXPECT_EQ(wide->screenHeight, 1080);
}

// Each row should hold a single mistake: the "draw" row adds --headless so that the missing
// --headless, a mistake of its own two rows of thought later, cannot be what is reported.
TEST(CommandLine, MistakesAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {{"--level", "zero"}, "--level takes a level number"},
        {{"--level", "0"}, "--level takes a level number"},
        {{"--level"}, "--level needs a value"},
        {{"--max-seconds", "-1"}, "--max-seconds takes a positive number"},
        {{"--expect", "draw", "--headless"}, "--expect takes win or lose"},
        {{"--expect", "win"}, "--expect needs --headless"},
        {{"--ads=maybe"}, "--ads takes ready"},
        {{"--replay-shift", "0.1"}, "--replay-shift takes DX,DY"},
        {{"--replay-shift", "0.1,y"}, "--replay-shift takes DX,DY"},
        {{"--screen", "1920"}, "--screen takes WIDTHxHEIGHT"},
        {{"--screen", "0x1080"}, "--screen takes WIDTHxHEIGHT"},
        {{"--screen", "1920x99999"}, "--screen takes WIDTHxHEIGHT"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--edit", "level.txt"}, "--edit takes a level file NAME.xml"},
        {{"--edit", "a.xml", "--level", "3"}, "--edit opens its own level"},
        {{"--edit", "a.xml", "--check-content"}, "--edit opens its own level"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.arguments, error));
        // The expected text is a fragment, so the rest of a message can be reworded without
        // touching the table.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
