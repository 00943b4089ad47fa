#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

// A scratch copy of the shipped content and an empty data folder, one pair a
// test, so a test may add, change or remove files before its game starts and
// tests can run side by side.
class ScratchContent : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::filesystem::path resources;
    std::filesystem::path data;

    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        root = fs::temp_directory_path() / ("inkloop-test-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        resources = root / "resources";
        data = root / "data";
        fs::create_directories(data);
        fs::copy(fs::path(INKLOOP_SOURCE_DIR) / "resources", resources, fs::copy_options::recursive);
    }

    void TearDown() override { std::filesystem::remove_all(root); }

    std::string Read(const std::string& name) const {
        std::ifstream in(resources / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The shipped level n copied into `folder` as the player level NAME: NAME.xml,
    // NAME.config.xml (unless left out) and NAME.replay, the solution of level `solution`.
    std::filesystem::path CopyAsPlayerLevel(const std::filesystem::path& folder, const std::string& name, int n,
                                            int solution, bool withConfig = true) const {
        namespace fs = std::filesystem;
        // From the source tree: a test may have put other levels in its scratch content.
        const fs::path source = INKLOOP_SOURCE_DIR;
        fs::create_directories(folder);
        fs::copy_file(source / ("resources/Levels/" + std::to_string(n) + ".xml"), folder / (name + ".xml"));
        if (withConfig) {
            fs::copy_file(source / ("resources/LevelConfigs/" + std::to_string(n) + ".xml"),
                          folder / (name + ".config.xml"));
        }
        fs::copy_file(source / ("tests/solutions/" + std::to_string(solution) + ".replay"), folder / (name + ".replay"));
        return folder / (name + ".xml");
    }

    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((resources / name).parent_path());
        std::ofstream(resources / name) << text;
    }
};
