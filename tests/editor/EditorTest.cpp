/*
 * Works the level editor over a headless game with mouse samples and keys, and checks the level
 * document that comes out. The fixture starts a GameSession on scratch content and an EditorHost
 * on top of it. Its helpers turn world points into screen samples and feed them one a frame, with
 * the host acting after the session in every frame. The tests then read the placements back
 * through the host's current editor. A second fixture starts with no level open and gets its
 * editor from the test panel's button.
 */
#include "editor/Editor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/EditorHost.h"
#include "editor/EditorPalette.h"
#include "game/GameManager.h"
#include "game/GameSession.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "support/ScratchContent.h"

using namespace inkloop;
using platform::Vec2;
using platform::Vec3;

namespace {

// Looks up by label the index that Arm takes. An unknown label fails the test without stopping it:
// the fatal gtest macros need a void function, so index 0 is returned and the test goes on with
// the first entry.
int EntryNamed(const std::string& label) {
    const auto& entries = EditorPalette::Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].label == label) {
            return i;
        }
    }
    ADD_FAILURE() << "no palette entry " << label;
    return 0;
}

// The editor over a headless game, worked with the mouse as a player works it.
class EditorTest : public ScratchContent {
protected:
    void SetUp() override { Open(data / "levels" / "test.xml"); }
    void Open(const std::filesystem::path& levelFile) {
        ScratchContent::SetUp();
        GameSessionOptions options;
        options.resourcesDir = resources;
        options.dataDir = data;
        session = std::make_unique<GameSession>(options);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
        host = std::make_unique<EditorHost>();
        // The run holds pointers into the session and a clock that calls it, so the session has to
        // outlive the host.
        EditorHost::Run run{&session->Scene(), &session->Pointer(), data, [this] { return session->RealSeconds(); }};
        ASSERT_TRUE(host->Start(run, levelFile, error)) << error;
        Frames(2);
    }
    void TearDown() override {
        // The host goes first because its run points into the session. The scratch content goes
        // last, after both users of it.
        host.reset();
        session.reset();
        ScratchContent::TearDown();
    }

    Editor& Edit() { return *host->Current(); }
    const LevelPlacement& Last() { return Edit().Document().Placements().back(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            session->RunFrame();
            host->AfterFrame();
        }
    }
    Vec2 ScreenOf(Vec2 world) {
        return platform::Camera::Main(session->Scene())->WorldToScreen({world.x, world.y, 0.0f});
    }
    void Pointer(bool down, Vec2 screen) {
        platform::PointerSample sample;
        sample.contact = down;
        sample.position = screen;
        sample.time = session->RealSeconds();
        session->Pointer().Feed(platform::PointerKind::Mouse, sample);
        Frames(1);
    }
    // Press, four moves and release each get a frame of their own, with one more frame at the end.
    // The moves fall at quarters of the way: x from 0.2 to 1.2 passes 0.45, 0.7 and 0.95, and the
    // last move is already at the end point before the button goes up.
    void DragWorld(Vec2 from, Vec2 to) {
        Pointer(true, ScreenOf(from));
        for (int step = 1; step <= 4; ++step) {
            const float t = static_cast<float>(step) / 4.0f;
            Pointer(true, ScreenOf({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
        }
        Pointer(false, ScreenOf(to));
        Frames(1);
    }
    void ClickWorld(Vec2 at) {
        Pointer(true, ScreenOf(at));
        Pointer(false, ScreenOf(at));
        Frames(1);
    }
    // An armed entry is good for one click: the tests click and drag existing objects right after
    // this call and expect no further placement.
    void PlaceAt(const std::string& entry, Vec2 at) {
        Edit().Arm(EntryNamed(entry));
        ClickWorld(at);
    }

    std::unique_ptr<GameSession> session;
    std::unique_ptr<EditorHost> host;
};

TEST_F(EditorTest, PlacesOnTheGridOrWhereClickedWithSnappingOff) {
    PlaceAt("Box", {1.1f, 2.1f});
    ASSERT_EQ(Edit().Document().Placements().size(), 1u);
    EXPECT_EQ(Last().position.x, 1.0f);
    EXPECT_EQ(Last().position.y, 2.0f);
    EXPECT_EQ(Last().asset, "Obstacles_Box");
    EXPECT_EQ(Last().name, "Box_1");

    Edit().ToggleSnap();
    PlaceAt("Box", {-1.1f, 2.1f});
    // Without the grid the point still goes from world to screen and back, so it is compared with
    // a small tolerance and not exactly.
    EXPECT_NEAR(Last().position.x, -1.1f, 0.02f);
    EXPECT_NEAR(Last().position.y, 2.1f, 0.02f);
    EXPECT_EQ(Last().name, "Box_2");
}

TEST_F(EditorTest, MovesTurnsAndScalesWithItsHandles) {
    PlaceAt("Box", {0.0f, 0.0f});  // 2 x 0.5, its top edge at y 0.25
    DragWorld({0.2f, 0.0f}, {1.2f, -1.0f});
    EXPECT_EQ(Last().position.x, 1.0f);
    EXPECT_EQ(Last().position.y, -1.0f);

    // The scale handle on the top right corner, dragged out to one and a half times the width.
    DragWorld({2.0f, -0.75f}, {2.5f, -0.75f});
    // The box is centred at x 1 and is 2 wide, so its right edge is at 2. Pulling the corner to
    // 2.5 takes its distance from the centre from 1 to 1.5, and the width from 2 to 3.
    EXPECT_NEAR(Last().scale.x, 3.0f, 1e-4f);
    EXPECT_EQ(Last().scale.y, 0.5f) << "a box takes width and height apart";

    // The rotate handle above the top edge, dragged a quarter turn round the centre.
    const Vec2 handle{1.0f, -0.75f + EditorView::ROTATE_HANDLE_REACH};
    // The end point is level with the centre at (1, -1) and to the right of it. The handle goes
    // from straight up to straight right, which is clockwise and so a negative angle about z.
    DragWorld(handle, {1.0f + 1.65f, -1.0f});
    EXPECT_EQ(Last().rotation.z, -90.0f);
    EXPECT_EQ(Last().position.x, 1.0f) << "turning keeps it in place";
}

TEST_F(EditorTest, RingsScaleWholeAndTheBirdIsOneAndKeepsItsSize) {
    PlaceAt("Ring", {0.0f, 0.0f});
    DragWorld({1.0f, 1.0f}, {1.5f, 1.0f});  // the corner of a ring of radius about 1, dragged out
    EXPECT_GT(Last().scale.x, 1.0f);
    // The drag went along x only, yet both axes have to grow alike.
    EXPECT_EQ(Last().scale.x, Last().scale.y);

    PlaceAt("Bird", {-2.0f, 3.0f});
    PlaceAt("Bird", {2.0f, 3.0f});
    ASSERT_EQ(Edit().Document().Placements().size(), 2u) << "placing the bird again moves it";
    EXPECT_EQ(Last().name, "Birds_Player");
    EXPECT_EQ(Last().position.x, 2.0f);
}

TEST_F(EditorTest, DeleteUndoAndRedoByKeys) {
    PlaceAt("Loose ball", {0.0f, 2.0f});
    PlaceAt("Box", {0.0f, -2.0f});
    ClickWorld({0.0f, 2.0f});
    EXPECT_EQ(Edit().Selected(), 0);
    EXPECT_TRUE(Edit().OnKey(platform::DesktopKey::Delete));
    Frames(1);
    ASSERT_EQ(Edit().Document().Placements().size(), 1u);
    EXPECT_EQ(Last().name, "Box_1");
    Edit().OnKey(platform::DesktopKey::Undo);
    Frames(1);
    EXPECT_EQ(Edit().Document().Placements().size(), 2u);
    // Undoing the delete has to put the ball back at its old index, ahead of the box, and not at
    // the end of the list.
    EXPECT_EQ(Edit().Document().Placements()[0].name, "CircleDynamic_1");
    Edit().OnKey(platform::DesktopKey::Redo);
    Frames(1);
    EXPECT_EQ(Edit().Document().Placements().size(), 1u);
    // A drag is one step: undoing it puts the box back where it was.
    DragWorld({0.0f, -2.0f}, {2.0f, -2.0f});
    Edit().OnKey(platform::DesktopKey::Undo);
    Frames(1);
    EXPECT_EQ(Last().position.x, 0.0f);
}

// Every palette entry names a template the game builds: a level of one of each is drawn whole.
TEST_F(EditorTest, EveryPaletteEntryIsBuiltAsInPlay) {
    const auto& entries = EditorPalette::Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        Edit().Arm(i);
        // Spreads the entries five to a row, 2 apart, with 4 between rows. Entry 7 is column 2 of
        // row 1 and goes to (0, 2).
        ClickWorld({-4.0f + static_cast<float>(i % 5) * 2.0f, 6.0f - static_cast<float>(i / 5) * 4.0f});
    }
    ASSERT_EQ(Edit().Document().Placements().size(), entries.size());
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->env->GetObject().Children().size(), entries.size());
    for (const LevelPlacement& placement : Edit().Document().Placements()) {
        EXPECT_NE(EditorPalette::EntryOf(placement), nullptr) << placement.name;
    }
}

TEST_F(EditorTest, APressOverThePanelsPlacesNothing) {
    Edit().Arm(EntryNamed("Box"));
    const auto width = static_cast<float>(session->Options().screenWidth);
    Pointer(true, {width / 2.0f, 60.0f});  // on the action bar
    Pointer(false, {width / 2.0f, 60.0f});
    EXPECT_TRUE(Edit().Document().Placements().empty());
}

// The test panel's button opens the level being played as a new player level.
class EditorFromTestPanel : public EditorTest {
protected:
    // With an empty path the host starts without an editor, so Edit() must not be called before
    // ClickEditLevel has opened one.
    void SetUp() override { Open({}); }
    // Calls the button component itself, with no pointer involved. The frame after it gives the
    // host its turn to open the editor.
    void ClickEditLevel() {
        platform::SceneObject* panel = session->Scene().Find("Canvas")->Child("TestPanel");
        ASSERT_NE(panel, nullptr);
        platform::SceneObject* button = panel->Child("EditLevel");
        ASSERT_NE(button, nullptr);
        button->GetComponent<platform::Button>()->Click();
        Frames(1);
    }
};

TEST_F(EditorFromTestPanel, OpensACopyOfTheLevelPlayed) {
    EXPECT_EQ(host->Current(), nullptr);
    ClickEditLevel();
    ASSERT_NE(host->Current(), nullptr);
    EXPECT_EQ(Edit().Document().LevelPath(), data / "levels" / "level1.xml");
    std::string error;
    auto shipped = LevelDocument::Open(resources / "Levels" / "1.xml", error);
    ASSERT_TRUE(shipped) << error;
    // Both sides are given the same configuration, so this compares the placements alone.
    EXPECT_TRUE(LevelDocument::SameContent(
        {Edit().Document().Placements(), Edit().Document().Config()},
        {shipped->Placements(), Edit().Document().Config()}));
    EXPECT_TRUE(std::filesystem::exists(data / "levels" / "level1.config.xml"));
    EXPECT_FALSE(Edit().Document().IsModified());

    std::string again;
    // level1.xml is taken by the first copy, so the second gets a numbered name and leaves the
    // first as it is.
    EXPECT_EQ(EditorHost::CopyCurrentLevel(data, again), data / "levels" / "level1-2.xml") << again;
}

}  // namespace
