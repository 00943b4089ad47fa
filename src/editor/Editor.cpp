/*
 * Turns pointer presses, keys and panel buttons into edits of a LevelDocument, and keeps the drawn
 * view, the marks and the panel texts in step with it. An edit ends in Changed(), which only marks
 * the view stale; a later AfterFrame() rebuilds it, and presses are refused until then. The
 * selection is an index into the document's placements, so it holds only as long as that list
 * keeps its order and length. Play-testing shares the scene, and the playing and freezeAtNextStart
 * flags decide whether the game or the editor owns a frame. Proofs run beside all this and are
 * polled once a frame.
 */
#include "editor/Editor.h"

#include <cmath>

#include <unistd.h>

#include "editor/EditorPalette.h"
#include "editor/EditorPanels.h"
#include "game/LevelProof.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIElement.h"

namespace inkloop {

namespace fs = std::filesystem;
using platform::Vec2;
using platform::Vec3;

namespace {

// The direction from one point to the other, counterclockwise from the x axis, in -180 to 180:
// from (0, 0) to (0, 1) gives 90.
float Degrees(Vec2 from, Vec2 to) { return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / 3.14159265f; }

// A point in the frame of an object turned by degrees about z.
Vec2 Unturned(Vec2 offset, float degrees) {
    // The angle is negated to undo the object's turn: on an object turned by 90, the world offset
    // (0, 2) comes back as (2, 0), along the object's own width.
    const float r = -degrees * 3.14159265f / 180.0f;
    return {offset.x * std::cos(r) - offset.y * std::sin(r), offset.x * std::sin(r) + offset.y * std::cos(r)};
}

}  // namespace

std::unique_ptr<Editor> Editor::Open(Setup setup, std::string& error) {
    // The level file is read here, before setup is moved into the new editor below.
    auto document = LevelDocument::Open(setup.levelFile, error);
    if (!document) {
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return std::unique_ptr<Editor>(new Editor(std::move(setup), std::move(*document)));
}

Editor::Editor(Setup value, LevelDocument opened) : setup(std::move(value)), document(std::move(opened)) {
    // One a running game, so two windows on one data folder keep their views apart.
    view = std::make_unique<EditorView>(*setup.scene,
                                        setup.scratchFolder / ("view-" + std::to_string(getpid()) + ".xml"));
    // The panels must exist before Refresh() below, which writes its texts into them.
    BuildPanels();
    setup.pointer->AddListener(this);
    ShowGame(false);
    Refresh();
}

Editor::~Editor() {
    // The pointer source holds a plain pointer to this editor, so it has to let go before any
    // member is torn down.
    setup.pointer->RemoveListener(this);
    recorder.reset();
}

// The handlers capture this and are handed to panels, which the editor itself owns, so they go
// when the editor goes.
void Editor::BuildPanels() {
    EditorPanels::Actions actions;
    actions.save = [this] { Save(); };
    actions.undo = [this] { Undo(); };
    actions.redo = [this] { Redo(); };
    actions.snap = [this] { ToggleSnap(); };
    actions.remove = [this] { DeleteSelected(); };
    actions.playTest = [this] { TogglePlayTest(); };
    actions.palette = [this](int entry) { Arm(entry); };
    // The scene's theme (0), then each of the content's themes in turn.
    actions.theme = [this] {
        // Counted at each click. With 3 themes the remainder is taken by 4, so the choice runs 0,
        // 1, 2, 3 and back to 0.
        const int themes = static_cast<int>(GameContext::Resources().List("ThemeConfigs", ".xml").size());
        EditConfig([themes](LevelConfig& c) { c.theme = (c.theme + 1) % (themes + 1); });
    };
    actions.startRing = [this] { EditConfig([](LevelConfig& c) { c.initLineStatic = !c.initLineStatic; }); };
    actions.finalRing = [this] { EditConfig([](LevelConfig& c) { c.finalLineStatic = !c.finalLineStatic; }); };
    // Cycles through 1 to 4: 3 % 4 + 1 is 4, then 4 % 4 + 1 is 1.
    actions.birdStatus = [this] { EditConfig([](LevelConfig& c) { c.initPlayerStatus = c.initPlayerStatus % 4 + 1; }); };
    actions.leaveSaving = [this] {
        // A failed save returns false and the run goes on with the question still open, so the
        // edits are not lost.
        if (Save()) {
            Leave();
        }
    };
    actions.leaveDiscarding = [this] { Leave(); };
    actions.stay = [this] { panels->AskToLeave(false); };
    panels = std::make_unique<EditorPanels>(*setup.scene, std::move(actions));
}

// A frame takes one branch: following the play-test, waiting for the game to start the level
// again, or rebuilding a stale view. The end of the wait only marks the view stale, so the rebuild
// itself comes one frame later.
void Editor::AfterFrame() {
    if (playing) {
        FollowPlayTest();
    } else if (freezeAtNextStart) {
        GameManager* manager = GameManager::Instance();
        // The count differs from levelStartsSeen once the game has started the level again.
        // Without a manager no start can be seen, so the wait ends too.
        if (manager == nullptr || manager->LevelStartCount() != levelStartsSeen) {
            freezeAtNextStart = false;
            viewStale = true;  // the game built the level; the editor's view is built over it, frozen
        }
    } else if (viewStale) {
        viewStale = false;
        view->Rebuild(document);
        // The list may have become shorter since the selection was made, and an index past its end
        // must not reach DrawMarks or a drag.
        if (selected >= static_cast<int>(document.Placements().size())) {
            selected = -1;
        }
    }
    // Tested afresh because the branches above may have changed the flags in this same frame.
    if (!playing && !freezeAtNextStart) {
        ZoomView(true);
        view->DrawMarks(selected, snapping);
    }
    // The game fits its own canvases to the play column; the editor's follows the camera.
    if (auto camera = platform::Camera::Main(*setup.scene)) {
        panels->SetViewport(camera->Viewport());
    }
    FollowProof();
}

// The proof moves on by polling, also during a play-test. The panels are refreshed only when the
// text differs from the one last shown, not on each frame.
void Editor::FollowProof() {
    LevelProof* proof = LevelProof::Current();
    if (proof == nullptr) {
        return;
    }
    proof->Poll();
    if (provePending && !proof->IsBusy()) {
        // Cleared before the call, because Prove() sets it again if the request is still refused
        // by a busy proof.
        provePending = false;
        Prove();
    }
    if (ProofText() != proofShown) {
        Refresh();
    }
}

// A request refused while another proof runs is kept in provePending and repeated by
// FollowProof(). One refused while nothing runs is dropped.
void Editor::Prove() {
    LevelProof* proof = LevelProof::Current();
    if (proof != nullptr && !proof->Prove(document.LevelPath())) {
        provePending = proof->IsBusy();  // another level's proof first
    }
}

// The common end of edits to the document. Callers set the selection first, because Refresh() puts
// the selected name on the status line; clearing the message lets the file name show there again.
void Editor::Changed() {
    viewStale = true;
    message.clear();
    Refresh();
}

// Gathers the whole panel state anew. A message takes the place of the file name and the
// selection; without one the line reads, for example, "level3.xml (not saved)   Ring_2".
void Editor::Refresh() {
    EditorPanels::State state;
    std::string name = document.LevelPath().filename().string();
    state.status = name + (document.IsModified() ? " (not saved)" : "");
    if (!message.empty()) {
        // The upper bound is checked here as well, since this can run before AfterFrame() has
        // dropped an index past the end.
        state.status = message;
    } else if (selected >= 0 && selected < static_cast<int>(document.Placements().size())) {
        state.status += "   " + document.Placements()[selected].name;
    }
    state.proof = ProofText();
    // Kept for FollowProof() to compare with, so any refresh also settles a changed proof text.
    proofShown = state.proof;
    state.snapping = snapping;
    state.armed = armed;
    state.config = document.Config();
    panels->Refresh(state);
}

// The checks go from the general to the particular: no proofs at all, no file, the proof's own
// verdict, then the reason there is none yet.
std::string Editor::ProofText() const {
    const LevelProof* proof = LevelProof::Current();
    std::error_code failure;
    if (proof == nullptr) {
        return "Not proven: no proofs in this run";
    }
    // The error code keeps exists() from throwing; a path that cannot be examined counts as not
    // saved.
    if (!fs::exists(document.LevelPath(), failure)) {
        return "Not proven: not saved yet";
    }
    const LevelProof::Status status = proof->StatusOf(document.LevelPath());
    switch (status.state) {
        // The verdict belongs to the file on disk, so with unsaved edits the text says which
        // version it covers.
        case LevelProof::State::Proven: return document.IsModified() ? "Proven as last saved" : "Proven";
        case LevelProof::State::Checking: return "Checking...";
        case LevelProof::State::NotProven: return "Not proven: " + status.error;
        // Nothing is known about this file yet, so the lines after the switch explain why: a
        // request still waiting, a solution not tried, or no solution.
        case LevelProof::State::NotChecked: break;
    }
    if (provePending) {
        return "Checking...";
    }
    return fs::exists(document.ReplayPath(), failure) ? "Not proven: not checked yet"
                                                      : "Not proven: no solution yet (win a play-test)";
}

bool Editor::IsProving() const {
    const LevelProof* proof = LevelProof::Current();
    // True for a proof of another level as well, since the busy flag is not tied to this document.
    return provePending || (proof != nullptr && proof->IsBusy());
}

bool Editor::Save() { return SaveDocument(true); }

bool Editor::SaveDocument(bool prove) {
    std::string error;
    // On failure the reason goes to both the status line and the log, and the caller gets false,
    // which keeps the leave question from ending the run.
    if (!document.Save(error)) {
        message = error;
        platform::Log::Error(error);
        Refresh();
        return false;
    }
    message = "Saved " + document.LevelPath().filename().string();
    // The solution kept may still win the level as it is now: the proof says.
    std::error_code failure;
    if (prove && fs::exists(document.ReplayPath(), failure)) {
        Prove();
    }
    // Comes after Prove() so that the proof text already reflects the request just made.
    Refresh();
    return true;
}

void Editor::Undo() {
    // With nothing to undo, the view is not rebuilt and the message on the status line stays.
    if (document.Undo()) {
        Changed();
    }
}

void Editor::Redo() {
    if (document.Redo()) {
        Changed();
    }
}

void Editor::ToggleSnap() {
    // Not a change to the level: the document stays as it is, and AfterFrame() passes the new
    // value to the marks.
    snapping = !snapping;
    Refresh();
}

void Editor::DeleteSelected() {
    if (selected >= 0) {
        document.Remove(selected);
        // After the removal the index would name the placement that followed, or none.
        selected = -1;
        Changed();
    }
}

void Editor::Arm(int paletteEntry) {
    // Choosing the armed entry again disarms it; -1 stands for none.
    armed = armed == paletteEntry ? -1 : paletteEntry;
    Refresh();
}

void Editor::EditConfig(const std::function<void(LevelConfig&)>& change) {
    // The change is made on a copy, which then enters the document through the single SetConfig()
    // call.
    LevelConfig config = document.Config();
    change(config);
    document.SetConfig(config);
    Changed();
}

bool Editor::OnKey(platform::DesktopKey key) {
    using platform::DesktopKey;
    // Handled before the test for playing, because this key has to work both ways, into the
    // play-test and out of it.
    if (key == DesktopKey::PlayTest) {
        TogglePlayTest();
        return true;
    }
    if (playing) {
        return false;  // the game's keys while it is played
    }
    switch (key) {
        case DesktopKey::Undo: Undo(); return true;
        case DesktopKey::Redo: Redo(); return true;
        case DesktopKey::Save: Save(); return true;
        case DesktopKey::Delete: DeleteSelected(); return true;
        case DesktopKey::Snap: ToggleSnap(); return true;
        case DesktopKey::Back:
            // An open question is closed first; only the next press clears the armed entry and the
            // selection.
            if (panels->IsAsking()) {
                panels->AskToLeave(false);
            } else {
                armed = -1;
                selected = -1;
                Refresh();
            }
            return true;
        default: return true;  // nothing of the game's while editing
    }
}

// The quit callback is kept for Leave(), and false holds the window open until the question is
// answered. A running play-test is stopped first, so the question appears over the editor.
bool Editor::OnClosing(std::function<void()> quit) {
    if (!document.IsModified()) {
        return true;
    }
    leave = std::move(quit);
    if (playing) {
        StopPlayTest();
    }
    panels->AskToLeave(true);
    return false;
}

void Editor::Leave() {
    panels->AskToLeave(false);
    // Empty until OnClosing() has refused a close. The call comes last because it ends the run.
    if (leave) {
        leave();
    }
}

// Where the pointer is in the world, through the camera the level is drawn with.
Vec2 Editor::WorldAt(Vec2 screen) const {
    auto camera = platform::Camera::Main(*setup.scene);
    // Without a main camera the world origin stands in for the pointer.
    if (!camera) {
        return {};
    }
    const Vec3 world = camera->ScreenToWorld(screen);
    return {world.x, world.y};
}

bool Editor::OverInterface(Vec2 screen) const {
    auto* events = setup.scene->GetSystem<platform::EventSystem>();
    return events != nullptr && events->IsPointerOverUi(screen);
}

// Rounds to the nearest multiple of step: with 0.25, 0.37 becomes 0.25 and 0.38 becomes 0.5. With
// snapping off the value passes unchanged.
float Editor::Snapped(float value, float step) const { return snapping ? std::round(value / step) * step : value; }

void Editor::OnPointerPress(const platform::PointerSample& sample) {
    // A stale view still shows the placements of its last rebuild, so an index picked from it
    // might not match the document. Presses on the panels belong to their buttons.
    if (playing || freezeAtNextStart || viewStale || panels->IsAsking() || OverInterface(sample.position)) {
        return;
    }
    const Vec2 world = WorldAt(sample.position);
    // An armed entry takes the press whole: it places, and no drag begins.
    if (armed >= 0) {
        Place(world);
        return;
    }
    BeginDrag(world);
}

// Needs armed to be a valid entry index, which the caller has tested against -1.
void Editor::Place(Vec2 world) {
    const PaletteEntry& entry = EditorPalette::Entries()[armed];
    const Vec3 at{Snapped(world.x, GRID), Snapped(world.y, GRID), 0.0f};
    // One press uses up the choice. The entry reference stays valid, as it points into a static
    // table.
    armed = -1;
    if (entry.single) {
        // One bird to a level: placing it again moves the one there.
        for (int i = 0; i < static_cast<int>(document.Placements().size()); ++i) {
            // Comparing addresses is enough, because EntryOf() returns pointers into the same
            // table that entry refers to.
            if (EditorPalette::EntryOf(document.Placements()[i]) == &entry) {
                document.Move(i, at);
                selected = i;
                Changed();
                return;
            }
        }
    }
    selected = document.Add(EditorPalette::Make(entry, at, document));
    Changed();
}

// The handles of the present selection are tried before anything else, so a handle lying over
// another object still works. Off the handles the press picks anew, and a miss clears the
// selection.
void Editor::BeginDrag(Vec2 world) {
    const EditorView::Handle handle = view->HandleAt(selected, world);
    if (handle == EditorView::Handle::None) {
        selected = view->PickAt(world);
    }
    drag = Drag::None;
    if (selected >= 0) {
        // A press that hits no handle starts a move, so an object can be picked and dragged in one
        // gesture.
        drag = handle == EditorView::Handle::Rotate ? Drag::Rotate
               : handle == EditorView::Handle::Scale ? Drag::Scale
                                                     : Drag::Move;
        // Dragged() works from this copy and the press point, not from the last preview, so
        // rounding does not add up along the way.
        dragStart = document.Placements()[selected];
        pressWorld = world;
    }
    Refresh();
}

void Editor::OnPointerDrag(const platform::PointerSample& sample) {
    if (drag != Drag::None && !playing) {
        // Only the view follows the pointer; the document stays untouched until the release, so a
        // drag enters it as one change.
        view->Preview(selected, Dragged(WorldAt(sample.position)));
    }
}

void Editor::OnPointerRelease(const platform::PointerSample& sample) {
    // A play-test begun in the middle of a drag drops the drag without changing the level.
    if (drag == Drag::None || playing) {
        drag = Drag::None;
        return;
    }
    // Worked out before drag is reset, because Dragged() reads it to know what kind of drag this
    // was.
    const LevelPlacement placement = Dragged(WorldAt(sample.position));
    drag = Drag::None;
    document.Change(selected, placement);
    Changed();
}

LevelPlacement Editor::Dragged(Vec2 world) const {
    LevelPlacement placement = dragStart;
    const Vec2 center{dragStart.position.x, dragStart.position.y};
    if (drag == Drag::Move) {
        // The resulting position is snapped, not the distance: an object at 0.3 dragged by 0.3
        // lands on 0.5, not on 0.55.
        placement.position.x = Snapped(dragStart.position.x + world.x - pressWorld.x, GRID);
        placement.position.y = Snapped(dragStart.position.y + world.y - pressWorld.y, GRID);
    } else if (drag == Drag::Rotate) {
        const float turned = Degrees(center, world) - Degrees(center, pressWorld);
        // The remainder brings the angle into -180 to 180: 170 turned by 22 snaps to 195 and
        // becomes -165. It also absorbs the jump of 360 when the pointer crosses the negative x
        // axis.
        float z = std::remainder(Snapped(dragStart.rotation.z + turned, ANGLE_STEP), 360.0f);
        // The remainder of -360 is negative zero, which compares equal to zero; it is replaced so
        // that a plain 0 is stored.
        placement.rotation.z = z == -0.0f ? 0.0f : z;
    } else if (drag == Drag::Scale) {
        const PaletteEntry* entry = EditorPalette::EntryOf(dragStart);
        if (entry != nullptr && !entry->scalable) {
            return placement;
        }
        // Both offsets are taken in the object's own frame, so width and height follow its sides
        // even when it is turned.
        const Vec2 from = Unturned({pressWorld.x - center.x, pressWorld.y - center.y}, dragStart.rotation.z);
        const Vec2 to = Unturned({world.x - center.x, world.y - center.y}, dragStart.rotation.z);
        // A placement that matches no palette entry keeps its proportions.
        const bool uniform = entry == nullptr || entry->uniformScale;
        // The ratio of the two distances from the center: pressed 1 unit away and dragged to 1.5,
        // a scale of 0.5 becomes 0.75. The floor of 0.01 prevents a division by zero for a press
        // on the center.
        const float whole = std::hypot(to.x, to.y) / std::max(std::hypot(from.x, from.y), 0.01f);
        // Apart, each side has its own ratio: a box of 2 by 0.5 pressed at (1, 0.25) and dragged
        // to (1.5, 0.25) becomes 3 by 0.5.
        const float fx = uniform ? whole : std::fabs(to.x) / std::max(std::fabs(from.x), 0.01f);
        const float fy = uniform ? whole : std::fabs(to.y) / std::max(std::fabs(from.y), 0.01f);
        // The minimum is applied after snapping, which could round a small scale down to 0.
        placement.scale.x = std::max(MIN_SCALE, Snapped(dragStart.scale.x * fx, SCALE_STEP));
        placement.scale.y = std::max(MIN_SCALE, Snapped(dragStart.scale.y * fy, SCALE_STEP));
    }
    return placement;
}

}  // namespace inkloop
