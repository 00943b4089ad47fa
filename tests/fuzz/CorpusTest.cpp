// Every input kept in tests/fuzz/corpus/<reader>/ (the seeds and each crash
// a fuzzer ever found) goes through its reader under this build's
// sanitizers; the fuzz programs start from the same inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// The name serves twice, as the reader's folder under the corpus and as the test's suffix, so it
// has to match the folder and use only characters gtest allows in names.
struct Reader {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

class FuzzCorpus : public testing::TestWithParam<Reader> {};

// Runs one reader over each file in its folder. The readers abort the process on a broken promise
// and return 0 for refused as well as accepted input, so refusing a file is no failure.
TEST_P(FuzzCorpus, EveryKeptInputIsReadSafely) {
    const fs::path folder = fs::path(INKLOOP_SOURCE_DIR) / "tests/fuzz/corpus" / GetParam().name;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    // Without this count, an empty folder would pass with nothing read.
    EXPECT_GT(inputs, 0) << "no seed inputs in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus,
                         testing::Values(Reader{"LevelReader", inkloop::fuzz::LevelReader},
                                         Reader{"TemplateReader", inkloop::fuzz::TemplateReader},
                                         Reader{"DataAssets", inkloop::fuzz::DataAssets},
                                         Reader{"ReplayReader", inkloop::fuzz::ReplayReader},
                                         Reader{"PrefsValues", inkloop::fuzz::PrefsValues}),
                         [](const testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

}  // namespace
