/*
 * Holds at most one Editor and passes the run's frames, keys and closing on to it; without one,
 * keys are left to the game and the window may close. A request from the interface only records a
 * path, and AfterFrame() opens it, so an editor is not built in the middle of a button's handler.
 * Start() has to come first, since it supplies the scene, pointer and data folder that opening
 * needs.
 */
#include "editor/EditorHost.h"

#include <system_error>

#include "editor/Editor.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/LevelSource.h"
#include "game/PlayerLevelFiles.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "ui/EditorRequests.h"

namespace inkloop {

namespace fs = std::filesystem;

// Defined here, where Editor is a complete type, as the unique_ptr member needs.
EditorHost::EditorHost() = default;

EditorHost::~EditorHost() { Stop(); }

bool EditorHost::Start(Run value, const fs::path& levelFile, std::string& error) {
    run = std::move(value);
    // The callback captures this, which is why Stop() has to clear it.
    EditorRequests::editCurrentLevel = [this] {
        if (editor) {
            return;  // one level at a time
        }
        std::string reason;
        // A player's level is edited in place; any other is copied first, and the copy is edited.
        pending = LevelSource::Current().IsPlayerLevel() ? LevelSource::Current().File()
                                                         : CopyCurrentLevel(run.dataDir, reason);
        if (pending.empty()) {
            platform::Log::Error(reason);
        }
    };
    // No file is a success too: the host then waits for a request.
    return levelFile.empty() || OpenEditor(levelFile, error);
}

bool EditorHost::OpenEditor(const fs::path& levelFile, std::string& error) {
    Editor::Setup setup;
    setup.scene = run.scene;
    setup.pointer = run.pointer;
    setup.levelFile = levelFile;
    setup.scratchFolder = run.dataDir / "editor";
    setup.realSeconds = run.realSeconds;
    editor = Editor::Open(std::move(setup), error);
    return static_cast<bool>(editor);
}

void EditorHost::AfterFrame() {
    if (!pending.empty()) {
        const fs::path file = pending;
        // Cleared before opening, so a file that fails is reported once and not tried again on the
        // next frame.
        pending.clear();
        std::string error;
        if (!OpenEditor(file, error)) {
            platform::Log::Error(error);
        }
    }
    if (editor) {
        editor->AfterFrame();
    }
}

bool EditorHost::OnKey(platform::DesktopKey key) { return editor && editor->OnKey(key); }

bool EditorHost::OnClosing(std::function<void()> quit) { return !editor || editor->OnClosing(std::move(quit)); }

void EditorHost::Stop() {
    editor.reset();
    // Run by the destructor too; a second call finds nothing left to do.
    EditorRequests::editCurrentLevel = nullptr;
}

fs::path EditorHost::CopyCurrentLevel(const fs::path& dataDir, std::string& error) {
    const std::string number = std::to_string(GameGlobalStatic::RealLevel());
    const auto level = GameContext::Resources().Find("Levels/" + number, {".xml"});
    const auto config = GameContext::Resources().Find("LevelConfigs/" + number, {".xml"});
    if (!level) {
        error = "Levels/" + number + ".xml: not found, nothing to edit";
        return {};
    }
    const fs::path folder = PlayerLevelFiles::FolderIn(dataDir);
    std::error_code failure;
    fs::create_directories(folder, failure);
    // For level 7 the names tried are level7, level7-2 and so on up to level7-999.
    for (int copy = 1; copy < 1000; ++copy) {
        const std::string name = "level" + number + (copy > 1 ? "-" + std::to_string(copy) : "");
        const fs::path target = PlayerLevelFiles::LevelFileOf(folder, name);
        if (fs::exists(target, failure)) {
            continue;
        }
        fs::copy_file(*level, target, failure);
        // The configuration is optional, and is copied only once the level itself has been.
        if (!failure && config) {
            fs::copy_file(*config, PlayerLevelFiles::ConfigFileOf(target), failure);
        }
        if (failure) {
            error = target.string() + ": " + failure.message();
            return {};
        }
        return target;
    }
    error = folder.string() + ": no free name for a copy of level " + number;
    return {};
}

}  // namespace inkloop
