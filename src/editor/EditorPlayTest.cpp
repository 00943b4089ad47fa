// The editor's play-test: the saved level played as a player plays it,
// through the game's own level start, and back to editing.
#include <system_error>

#include "editor/Editor.h"
#include "editor/EditorPanels.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIElement.h"
#include "ui/Adapter.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {
// ShowGame looks these up by name in the scene and switches them together; a name that is not
// found is passed over.
constexpr const char* GAME_CANVASES[] = {"Canvas", "PopupCanvas"};

void HideAtOnce(const platform::Ref<platform::UIElement>& element) {
    if (element) {
        element->Hide(false);
    }
}
}  // namespace

void Editor::TogglePlayTest() {
    if (playing) {
        StopPlayTest();
    } else {
        StartPlayTest();
    }
}

// The order inside the condition matters: SaveDocument comes last, so a missing manager or an open
// question returns without saving. The save has to succeed because the play-test reads the level
// from its file, not from the document in memory.
void Editor::StartPlayTest() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || panels->IsAsking() || !SaveDocument(false)) {
        return;
    }
    playing = true;
    drag = Drag::None;
    armed = -1;
    // The edited objects go before the restart, so that they do not stand beside the ones the game
    // builds.
    view->Clear();
    panels->ShowEditing(false);
    ShowGame(true);
    ZoomView(false);
    LevelSource::Use(LevelSource::PlayerFile(document.LevelPath(), LevelSource::AfterWin::PlayAgain));
    // Rebuild stops the scene's time while editing; left at zero, the played level would stand
    // still.
    setup.scene->GetTime().SetTimeScale(1.0f);
    // Both counts are taken before RestartGame. Taken after it, a start made within that call
    // would look already seen, and FollowPlayTest would not open a recording for it.
    levelStartsSeen = manager->LevelStartCount();
    winsSeen = manager->WinCount();
    // The clock asks for the manager at each call instead of keeping the pointer, and gives 0 when
    // there is none. Strokes are timed from the level's start, not from the session's.
    recorder = std::make_unique<platform::ReplayRecorder>(*setup.pointer, [this]() -> double {
        GameManager* current = GameManager::Instance();
        return current != nullptr ? current->SecondsSinceLevelStart(setup.realSeconds()) : 0.0;
    });
    manager->RestartGame(false);
    message = "Play-testing: a win keeps its strokes as the solution";
    Refresh();
}

void Editor::StopPlayTest() {
    GameManager* manager = GameManager::Instance();
    // The recorder is dropped before its partial file is removed. Removal reports into an error
    // code that is ignored, since after a win the file has already been renamed and is not there.
    recorder.reset();
    std::error_code failure;
    fs::remove(fs::path(document.ReplayPath()).concat(".part"), failure);
    playing = false;
    if (manager == nullptr) {
        return;
    }
    // The player may leave from the win screen, so its elements are hidden before the game's
    // canvases are switched off.
    HideAtOnce(manager->winEUI);
    HideAtOnce(manager->winNoThankBtn);
    ShowGame(false);
    panels->ShowEditing(true);
    std::string error;
    if (!view->WriteScratch(document, error)) {
        platform::Log::Error(error);
    }
    LevelSource::Use(LevelSource::PlayerFile(view->ScratchLevel()));
    // Noted before the restart, so that the start it causes can be told from the earlier ones.
    levelStartsSeen = manager->LevelStartCount();
    freezeAtNextStart = true;
    manager->RestartGame(false);
    message.clear();
    Refresh();
}

// Each level start of the play-test records afresh; a win keeps what was recorded.
void Editor::FollowPlayTest() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !recorder) {
        return;
    }
    // Counters are compared rather than events received, so several starts between two calls open
    // one recording: with 3 seen and 5 counted, it opens once and 5 becomes the seen value.
    if (manager->LevelStartCount() != levelStartsSeen) {
        levelStartsSeen = manager->LevelStartCount();
        if (recorder->Open(fs::path(document.ReplayPath()).concat(".part"))) {
            const platform::Rect column =
                Adapter::PlayColumnPixels(platform::Screen::Width(), platform::Screen::Height());
            recorder->SetScreenArea({column.x, column.y}, column.width, column.height);
        }
    }
    if (manager->WinCount() > winsSeen) {
        // Updated before the file is compared, so a win of another level is used up here and is
        // not credited to this one later.
        winsSeen = manager->WinCount();
        // Only a win of this level: the level select or the test panel may have moved the game on.
        if (LevelSource::Current().File() == document.LevelPath()) {
            ++playTestWins;
            KeepSolution();
        }
    }
}

// Recording goes to a ".part" file, and an earlier solution stays as it was until a win. The
// recorder is closed before the rename, so that the strokes are in the file when it takes the
// solution's name.
void Editor::KeepSolution() {
    recorder->Close();
    const fs::path part = fs::path(document.ReplayPath()).concat(".part");
    std::error_code failure;
    fs::rename(part, document.ReplayPath(), failure);
    if (failure) {
        message = document.ReplayPath().string() + ": the solution cannot be written";
        platform::Log::Error(message);
    } else {
        solutionSaved = true;
        message = "Won: the strokes are kept as " + document.ReplayPath().filename().string();
        Prove();
    }
    Refresh();
}

void Editor::ShowGame(bool shown) {
    if (gameCanvases.empty()) {
        // Found while they are active: a search does not find what is switched off.
        for (const char* name : GAME_CANVASES) {
            if (auto canvas = setup.scene->Find(name)) {
                gameCanvases.push_back(canvas);
            }
        }
    }
    for (const auto& canvas : gameCanvases) {
        if (canvas) {
            canvas->SetActive(shown);
        }
    }
}

void Editor::ZoomView(bool editing) const {
    if (auto camera = platform::Camera::Main(*setup.scene)) {
        // Computed from the game's fixed half height, not from the camera's present size, so
        // repeated calls do not add up.
        camera->SetOrthographicSize(GameGlobalStatic::viewHalfHeight * (editing ? EDIT_ZOOM : 1.0f));
    }
}

}  // namespace inkloop
