#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace inkloop::test {

// A scratch folder of generated sounds, and SDL's dummy audio driver: tests
// run where there is no sound card.
class AudioTestFolder : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("inkloop-audio-") + test->test_suite_name() + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names have slashes
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Audios");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

}  // namespace inkloop::test
