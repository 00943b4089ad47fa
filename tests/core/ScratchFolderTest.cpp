/*
 * Checks that a scratch folder exists from construction, is deleted with its contents when its
 * owner leaves scope, and gets a name of its own even when two share a prefix.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/ScratchFolder.h"

namespace fs = std::filesystem;
using inkloop::platform::ScratchFolder;

// Throw-away data must not pile up in the temporary folder run after run.
TEST(ScratchFolder, IsMadeAtOnceAndGoesWithAllItHolds) {
    // Copied out of the inner scope, so the path can still be checked after the owner is gone.
    fs::path kept;
    {
        const ScratchFolder scratch("inkloop-scratch-test");
        kept = scratch.Path();
        ASSERT_TRUE(fs::is_directory(kept));
        EXPECT_EQ(kept.filename().string().rfind("inkloop-scratch-test-", 0), 0u) << kept;
        fs::create_directories(kept / "levels");
        std::ofstream(kept / "levels" / "mine.xml") << "<scene/>";
        const ScratchFolder other("inkloop-scratch-test");
        EXPECT_NE(other.Path(), kept);
    }
    EXPECT_FALSE(fs::exists(kept));
}
