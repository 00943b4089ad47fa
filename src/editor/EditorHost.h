#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/DesktopKey.h"

namespace inkloop::platform {
class PointerSource;
class Scene;
}  // namespace inkloop::platform

namespace inkloop {

class Editor;

// The editor inside a run of the game: opened at the start (--edit FILE) or
// later from the test panel (a copy of the level being played, as a new
// player level in <data dir>/levels), then handed the run's frames, keys and
// the closing of the window.
class EditorHost final {
public:
    struct Run {
        platform::Scene* scene = nullptr;
        platform::PointerSource* pointer = nullptr;
        std::filesystem::path dataDir;
        std::function<double()> realSeconds;
    };

    EditorHost();
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    // Binds the test panel's request; opens levelFile at once when one is given.
    // False, with a reason, when that file cannot be opened.
    [[nodiscard]] bool Start(Run run, const std::filesystem::path& levelFile, std::string& error);
    void AfterFrame();
    // True when the editor took the key.
    bool OnKey(platform::DesktopKey key);
    // True lets the window close; false: the editor asks first and calls quit when answered.
    bool OnClosing(std::function<void()> quit);
    void Stop();

    [[nodiscard]] Editor* Current() const { return editor.get(); }

    // The level being played copied as a new player level: <data dir>/levels/levelN.xml
    // (levelN-2.xml, ... when taken), with its configuration. Empty, with a reason, on failure.
    [[nodiscard]] static std::filesystem::path CopyCurrentLevel(const std::filesystem::path& dataDir,
                                                                std::string& error);

private:
    bool OpenEditor(const std::filesystem::path& levelFile, std::string& error);

    Run run;
    std::unique_ptr<Editor> editor;
    std::filesystem::path pending;  // asked for from the interface, opened after the frame
};

}  // namespace inkloop
