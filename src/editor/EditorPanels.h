#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/LevelConfig.h"
#include "platform/core/Ref.h"
#include "platform/render/Rect.h"

namespace inkloop::platform {
class Button;
class Image;
class Scene;
class SceneObject;
class Text;
}  // namespace inkloop::platform

namespace inkloop {

// The editor's interface, in the game's style and over the game's own: a bar
// of actions and of the level's configuration at the top, the palette of
// templates at the bottom with a status line above it, a single Edit button
// while the level is play-tested, and the question asked before leaving
// with unsaved changes.
class EditorPanels final {
public:
    static constexpr int SORTING_ORDER = 30;  // over the game's canvases and their pop-ups

    struct Actions {
        std::function<void()> save, undo, redo, snap, remove, playTest;
        std::function<void()> theme, startRing, finalRing, birdStatus;
        std::function<void(int)> palette;  // an entry of EditorPalette::Entries()
        std::function<void()> leaveSaving, leaveDiscarding, stay;
    };
    struct State {
        std::string status;  // the level's file, whether it is saved, what is selected
        std::string proof;   // proven, not proven and why, checking
        bool snapping = false;
        int armed = -1;  // the palette entry that the next click places
        LevelConfig config;
    };

    EditorPanels(platform::Scene& scene, Actions actions);
    ~EditorPanels();
    EditorPanels(const EditorPanels&) = delete;
    EditorPanels& operator=(const EditorPanels&) = delete;

    // The editing panels, or only the way back while the level is played.
    void ShowEditing(bool editing);
    void Refresh(const State& state);
    void AskToLeave(bool open);
    // The part of the screen the panels lie in: the play column of a wide window.
    void SetViewport(const platform::Rect& fractions);
    [[nodiscard]] bool IsAsking() const;

private:
    void BuildTopBar(platform::SceneObject& screen);
    void BuildPalette(platform::SceneObject& screen);
    void BuildQuestion(platform::SceneObject& screen);

    platform::Scene& scene;
    Actions actions;
    platform::Ref<platform::SceneObject> root;
    platform::Ref<platform::SceneObject> editing;
    platform::Ref<platform::SceneObject> playing;
    platform::Ref<platform::SceneObject> question;
    platform::Ref<platform::Text> status;
    platform::Ref<platform::Text> proof;
    platform::Ref<platform::Text> playingProof;
    platform::Ref<platform::Text> snapLabel;
    platform::Ref<platform::Text> themeLabel;
    platform::Ref<platform::Text> startLabel;
    platform::Ref<platform::Text> finalLabel;
    platform::Ref<platform::Text> birdLabel;
    std::vector<platform::Ref<platform::Image>> paletteCells;
};

}  // namespace inkloop
