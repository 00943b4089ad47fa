/*
 * Runs the editor from a script: a game session supplies the scene, pointer and clock, an editor
 * host works on them, and a replay feeds the pointer and keys frame by frame. The session must
 * have started before the host does, and the replay player is made once both are running. After
 * the frames come the wait for the proof, the screenshot and the JSON line, which still need the
 * live editor, and then the host stops before the session quits.
 */
#include "editor/EditorSession.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "game/GameSession.h"
#include "platform/app/DesktopKey.h"
#include "platform/core/ChildProcess.h"
#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"
#include "platform/input/Replay.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/services/Json.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_NOT_STARTED = 3;
constexpr int EXIT_NOT_WRITTEN = 4;  // a screenshot asked for was not written
constexpr double TAIL_SECONDS = 1.0;  // frames after the last of the replay, for what it set going
constexpr int PROOF_WAIT_SECONDS = 120;

// Key names are checked before anything runs, because the key handler in RunEditHeadless
// dereferences the result of DesktopKeyNamed without testing it. One unknown name rejects the
// whole replay.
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

// A null editor is allowed and gives the line of a failed start: not saved, no objects, no wins,
// an empty proof. The file name and the proof text go through AppendString because they may hold
// characters that JSON must escape.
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

GameSessionOptions SessionOptions(const CommandLine& commandLine, const fs::path& resources, const fs::path& data) {
    GameSessionOptions options;
    options.resourcesDir = resources;
    options.dataDir = data;
    // Rendering is set up for a screenshot alone; SaveScreenshot then asks for the drawing with
    // DrawNow.
    options.render = !commandLine.screenshotFile.empty();
    options.drawOnRequest = true;
    options.adsMode = commandLine.ads;
    options.screenWidth = commandLine.screenWidth;
    options.screenHeight = commandLine.screenHeight;
    options.gameProgram = platform::ChildProcess::ThisProgram();  // proves what the session made
    return options;
}

// Frames until the replay has been played and a little after, within the time limit.
void PlaySession(GameSession& session, EditorHost& host, const platform::ReplayPlayer* player, double maxSeconds) {
    // Negative means the replay is still running. With a replay that finishes at 7.5 seconds, the
    // loop returns on the first frame at or after 8.5, unless maxSeconds ends it sooner. With no
    // player, the first frame already counts as finished.
    double finishedAt = -1.0;
    while (session.RealSeconds() < maxSeconds) {
        session.RunFrame();
        host.AfterFrame();
        if (finishedAt < 0.0 && (player == nullptr || player->Finished())) {
            finishedAt = session.RealSeconds();
        }
        if (finishedAt >= 0.0 && session.RealSeconds() >= finishedAt + TAIL_SECONDS) {
            return;
        }
    }
}

// The proof runs the game beside this one, on the real clock.
void AwaitProof(EditorHost& host) {
    // Ten polls a second, so at most 120 * 10 = 1200 of them. AfterFrame is still called, for the
    // host to notice the result, but no game frame runs, so the session does not move on while it
    // waits.
    for (int waited = 0; host.Current() != nullptr && host.Current()->IsProving() && waited < PROOF_WAIT_SECONDS * 10;
         ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host.AfterFrame();
    }
}

// No file asked for counts as success, so the exit code stays 0.
bool SaveScreenshot(GameSession& session, const std::string& file) {
    if (file.empty()) {
        return true;
    }
    session.DrawNow();
    if (!session.SaveScreenshot(file)) {
        platform::Log::Error("the screenshot " + file + " could not be written");
        return false;
    }
    return true;
}

}  // namespace

int RunEditHeadless(const CommandLine& commandLine, const fs::path& resources) {
    // Declared before the session and the host, so it outlives both, as they may keep files in it.
    const platform::ScratchFolder scratch("inkloop-edit");
    const fs::path data = commandLine.dataDir.empty() ? scratch.Path() : fs::path(commandLine.dataDir);
    GameSession session(SessionOptions(commandLine, resources, data));
    std::string error;
    std::optional<platform::Replay> replay;
    if (!commandLine.replayFile.empty()) {
        replay = LoadSession(commandLine.replayFile);
    }
    EditorHost host;
    const EditorHost::Run run{&session.Scene(), &session.Pointer(), data, [&session] { return session.RealSeconds(); }};
    // Evaluated left to right: a rejected replay keeps the session from starting, and a failed
    // session keeps the host from starting. The error text can be empty here, as LoadSession does
    // not fill it.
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
    PlaySession(session, host, player ? &*player : nullptr, commandLine.maxSeconds);
    AwaitProof(host);
    const bool written = SaveScreenshot(session, commandLine.screenshotFile);
    std::cout << JsonLine(commandLine.editFile, host.Current(), session.RealSeconds()) << std::endl;
    host.Stop();
    session.Quit();
    return written ? 0 : EXIT_NOT_WRITTEN;
}

}  // namespace inkloop
