#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorView.h"
#include "editor/LevelDocument.h"
#include "platform/app/DesktopKey.h"
#include "platform/core/Ref.h"
#include "platform/input/PointerListener.h"

namespace inkloop::platform {
class PointerSource;
class ReplayRecorder;
class Scene;
class SceneObject;
}  // namespace inkloop::platform

namespace inkloop {

class EditorPanels;
struct PaletteEntry;

// The level editor over the running game: the level is drawn as in play,
// placed, selected, moved, turned and scaled with the mouse, and played as
// a player plays it (F5) with the same level start, drawing and physics. The
// strokes of a winning play-test are kept as the level's solution, and the
// level is proven against it.
class Editor final : public platform::PointerListener {
public:
    static constexpr float GRID = 0.25f;           // world units
    static constexpr float ANGLE_STEP = 15.0f;     // degrees
    static constexpr float SCALE_STEP = 0.05f;
    static constexpr float MIN_SCALE = 0.05f;
    static constexpr float EDIT_ZOOM = 1.3f;       // the view while editing takes in room for the panels

    struct Setup {
        platform::Scene* scene = nullptr;
        platform::PointerSource* pointer = nullptr;
        std::filesystem::path levelFile;     // NAME.xml, made when first saved
        std::filesystem::path scratchFolder;  // where the view of unsaved edits is written
        std::function<double()> realSeconds;  // the run's clock, for the solution's times
    };

    // Nothing, with a reason, when the level file exists but cannot be read.
    [[nodiscard]] static std::unique_ptr<Editor> Open(Setup setup, std::string& error);
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // After every frame, outside the scene's own calls: rebuilds the view,
    // follows a play-test's level starts and wins.
    void AfterFrame();
    // True when the key was the editor's.
    bool OnKey(platform::DesktopKey key);
    // The window is closing: true to let it; false asks first (unsaved changes).
    bool OnClosing(std::function<void()> quit);

    [[nodiscard]] bool IsPlaying() const { return playing; }
    [[nodiscard]] const LevelDocument& Document() const { return document; }
    [[nodiscard]] int Selected() const { return selected; }
    [[nodiscard]] int PlayTestWins() const { return playTestWins; }
    [[nodiscard]] bool SolutionSaved() const { return solutionSaved; }
    [[nodiscard]] std::string ProofText() const;
    [[nodiscard]] bool IsProving() const;

    void OnPointerPress(const platform::PointerSample& sample) override;
    void OnPointerDrag(const platform::PointerSample& sample) override;
    void OnPointerRelease(const platform::PointerSample& sample) override;

    // The actions of the panels and keys.
    bool Save();
    void Undo();
    void Redo();
    void ToggleSnap();
    void DeleteSelected();
    void TogglePlayTest();
    void Arm(int paletteEntry);

private:
    enum class Drag { None, Move, Rotate, Scale };
    explicit Editor(Setup setup, LevelDocument document);
    void BuildPanels();
    // Saves the level; with prove, a solution kept is tried on the level as saved.
    bool SaveDocument(bool prove);
    void Changed();
    void Refresh();
    void StartPlayTest();
    void StopPlayTest();
    void FollowPlayTest();
    void KeepSolution();
    void Prove();
    void FollowProof();
    void ShowGame(bool shown);
    void ZoomView(bool editing) const;
    void Place(platform::Vec2 world);
    void BeginDrag(platform::Vec2 world);
    void DragTo(platform::Vec2 world) const;
    [[nodiscard]] LevelPlacement Dragged(platform::Vec2 world) const;
    [[nodiscard]] platform::Vec2 WorldAt(platform::Vec2 screen) const;
    [[nodiscard]] bool OverInterface(platform::Vec2 screen) const;
    [[nodiscard]] float Snapped(float value, float step) const;
    void EditConfig(const std::function<void(LevelConfig&)>& change);
    void Leave();

    Setup setup;
    LevelDocument document;
    std::unique_ptr<EditorView> view;
    std::unique_ptr<EditorPanels> panels;
    std::unique_ptr<platform::ReplayRecorder> recorder;
    std::vector<platform::Ref<platform::SceneObject>> gameCanvases;  // hidden while editing
    std::function<void()> leave;  // ends the run once the question is answered
    std::string message;  // the last thing said on the status line
    bool viewStale = true;
    bool snapping = true;
    bool playing = false;
    bool freezeAtNextStart = false;
    int selected = -1;
    int armed = -1;
    Drag drag = Drag::None;
    LevelPlacement dragStart;
    platform::Vec2 pressWorld;
    int levelStartsSeen = 0;
    int winsSeen = 0;
    int playTestWins = 0;
    bool solutionSaved = false;
    bool provePending = false;  // a proof is wanted while another runs
    std::string proofShown;
};

}  // namespace inkloop
