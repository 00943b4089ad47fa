/*
 * Parses stored text of won level numbers and checks that it is written back sorted, with
 * neighbouring numbers folded into runs.
 */
#include "game/WonLevels.h"

#include <gtest/gtest.h>

using inkloop::WonLevels;

TEST(WonLevels, StoresRunsAndReadsThemBack) {
    struct Case {
        const char* stored;
        const char* rewritten;
    };
    const Case cases[] = {
        {"", ""},
        {"3", "3"},
        {"1,2,3,5", "1-3,5"},
        {"5,1-3,4", "1-5"},
        {"-2,0,1", "-2,0-1"},
        {"x,7-,3-1,2", "2"},  // damaged entries are dropped, the rest kept
        {"1-2000000,9", "9"},   // a run no player can have won
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WonLevels::Parse(c.stored).ToText(), c.rewritten) << c.stored;
    }
    WonLevels won = WonLevels::Parse("1-3");
    // 4 directly follows the run 1-3, so the text becomes 1-4 rather than 1-3,4.
    won.Add(4);
    EXPECT_TRUE(won.Contains(2));
    EXPECT_FALSE(won.Contains(5));
    EXPECT_EQ(won.ToText(), "1-4");
}
