#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "support/ScratchContent.h"

// A game on the virtual clock over a scratch copy of the shipped content.
class GameFixture : public ScratchContent {
protected:
    std::unique_ptr<inkloop::GameSession> session;
    // The binary that proves player levels in the game Start builds; empty: no proofs.
    std::filesystem::path gameProgram;

    void TearDown() override {
        session.reset();
        ScratchContent::TearDown();
    }

    // Level files 1..count, each a copy of the shipped level 1 with its configuration.
    void UseLevelCount(int count) {
        namespace fs = std::filesystem;
        const std::string level = Read("Levels/1.xml");
        const std::string config = Read("LevelConfigs/1.xml");
        fs::remove_all(resources / "Levels");
        fs::remove_all(resources / "LevelConfigs");
        fs::create_directories(resources / "Levels");
        fs::create_directories(resources / "LevelConfigs");
        for (int n = 1; n <= count; ++n) {
            Write("Levels/" + std::to_string(n) + ".xml", level);
            Write("LevelConfigs/" + std::to_string(n) + ".xml", config);
        }
    }

    void Start(int testLevel = 0, const std::string& ads = "ready") {
        StartWith([&](inkloop::GameSessionOptions& options) {
            options.testLevel = testLevel;
            options.adsMode = ads;
        });
    }

    // A session on the scratch content and data folder, with what else `set` chooses.
    void StartWith(const std::function<void(inkloop::GameSessionOptions&)>& set) {
        inkloop::GameSessionOptions options;
        options.resourcesDir = resources;
        options.dataDir = data;
        options.gameProgram = gameProgram;
        set(options);
        session = std::make_unique<inkloop::GameSession>(options);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
    }

    inkloop::GameManager& Manager() { return *session->Manager(); }

    // The analytics lines written so far.
    std::vector<std::string> AnalyticsLines() const {
        std::ifstream in(data / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    int CountAnalytics(const std::string& fragment) const {
        int count = 0;
        for (const auto& line : AnalyticsLines()) {
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};
