#include "editor/EditorSession.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include <stdlib.h>

#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "game/GameSession.h"
#include "platform/app/DesktopKey.h"
#include "platform/core/Log.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/services/Json.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_NOT_STARTED = 3;
constexpr double TAIL_SECONDS = 1.0;  // frames after the last of the replay, for what it set going
constexpr int PROOF_WAIT_SECONDS = 120;

fs::path SelfExecutable() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("inkloop") : self;
}

struct ScratchData {
    ScratchData() {
        char pattern[] = "/tmp/inkloop-edit-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            path = made;
        }
    }
    ~ScratchData() {
        std::error_code error;
        if (!path.empty()) {
            fs::remove_all(path, error);
        }
    }
    fs::path path;
};

std::optional<platform::Replay> LoadSession(const std::string& file) {
    auto replay = platform::Replay::Load(file);
    if (!replay) {
        return std::nullopt;
    }
    for (const platform::ReplayKey& key : replay->Keys()) {
        if (!platform::DesktopKeyNamed(key.name)) {
            platform::Log::Error(file + ": no such key '" + key.name + "'");
            return std::nullopt;
        }
    }
    return replay;
}

std::string JsonLine(const std::string& file, const Editor* editor, double seconds) {
    std::string name;
    platform::Json::AppendString(name, file);
    std::string proof;
    platform::Json::AppendString(proof, editor ? editor->ProofText() : std::string());
    std::ostringstream json;
    json << "{\"edit\":" << name << ",\"seconds\":" << seconds
         << ",\"saved\":" << (editor && !editor->Document().IsModified() ? "true" : "false")
         << ",\"objects\":" << (editor ? editor->Document().Placements().size() : 0)
         << ",\"playtest_wins\":" << (editor ? editor->PlayTestWins() : 0)
         << ",\"solution\":" << (editor && editor->SolutionSaved() ? "true" : "false") << ",\"proof\":" << proof
         << "}";
    return json.str();
}

}  // namespace

int RunEditHeadless(const CommandLine& commandLine, const fs::path& resources) {
    ScratchData scratch;
    GameSessionOptions options;
    options.resourcesDir = resources;
    options.dataDir = commandLine.dataDir.empty() ? scratch.path : fs::path(commandLine.dataDir);
    options.render = !commandLine.screenshotFile.empty();
    options.drawOnRequest = true;
    options.adsMode = commandLine.ads;
    options.screenWidth = commandLine.screenWidth;
    options.screenHeight = commandLine.screenHeight;
    options.gameProgram = SelfExecutable();  // proves what the session made
    GameSession session(options);
    std::string error;
    std::optional<platform::Replay> replay;
    if (!commandLine.replayFile.empty()) {
        replay = LoadSession(commandLine.replayFile);
    }
    EditorHost host;
    EditorHost::Run run{&session.Scene(), &session.Pointer(), options.dataDir,
                        [&session] { return session.RealSeconds(); }};
    if ((!commandLine.replayFile.empty() && !replay) || !session.Start(error) ||
        !host.Start(run, commandLine.editFile, error)) {
        if (!error.empty()) {
            platform::Log::Error(error);
        }
        std::cout << JsonLine(commandLine.editFile, nullptr, 0.0) << std::endl;
        return EXIT_NOT_STARTED;
    }
    std::optional<platform::ReplayPlayer> player;
    if (replay) {
        player.emplace(std::move(*replay), session.Pointer(), [&session] { return session.RealSeconds(); });
        player->SetKeyHandler([&host](const std::string& key) { host.OnKey(*platform::DesktopKeyNamed(key)); });
    }
    double finishedAt = -1.0;
    while (session.RealSeconds() < commandLine.maxSeconds) {
        session.RunFrame();
        host.AfterFrame();
        if (finishedAt < 0.0 && (!player || player->Finished())) {
            finishedAt = session.RealSeconds();
        }
        if (finishedAt >= 0.0 && session.RealSeconds() >= finishedAt + TAIL_SECONDS) {
            break;
        }
    }
    // The proof runs the game beside this one, on the real clock.
    for (int waited = 0; host.Current() != nullptr && host.Current()->IsProving() && waited < PROOF_WAIT_SECONDS * 10;
         ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host.AfterFrame();
    }
    if (!commandLine.screenshotFile.empty()) {
        session.DrawNow();
        if (!session.SaveScreenshot(commandLine.screenshotFile)) {
            platform::Log::Error("the screenshot " + commandLine.screenshotFile + " could not be written");
        }
    }
    std::cout << JsonLine(commandLine.editFile, host.Current(), session.RealSeconds()) << std::endl;
    host.Stop();
    session.Quit();
    return 0;
}

}  // namespace inkloop
