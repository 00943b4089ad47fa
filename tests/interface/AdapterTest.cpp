// Fitting the level to the screen, and the drag threshold for the screen's density.
#include "InterfaceFixture.h"
#include "drawing/DotLineFactory.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/Adapter.h"
#include "ui/DragThresholdUtil.h"

using namespace inkloop;

TEST(AdapterFit, PhonesShowTheWholeWidthAndWideWindowsTheWholePlayArea) {
    struct Case {
        int width, height;
        float halfHeight;
        float columnWidth;  // of the screen's width
    };
    const Case cases[] = {
        {1080, 1920, 10.0f, 1.0f},
        {1080, 2400, 12.5f, 1.0f},
        {1920, 1080, 10.0f, 0.31640625f},  // 9:16 of the height: 607.5 of 1920 pixels
        {1000, 1000, 10.0f, 0.5625f},
    };
    for (const Case& c : cases) {
        const Adapter::Fit fit = Adapter::FitScreen(c.width, c.height);
        EXPECT_FLOAT_EQ(fit.halfHeight, c.halfHeight) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(fit.halfWidth, 5.625f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(fit.viewport.width, c.columnWidth) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(fit.viewport.x, (1.0f - c.columnWidth) / 2.0f) << "centred";
    }
}

// Where a window's pointer is recorded from: a replay's 1080 x 1920 are the play column.
TEST(AdapterFit, ThePlayColumnInPixelsIsWhereAReplayLies) {
    const platform::Rect wide = Adapter::PlayColumnPixels(1380, 960);
    EXPECT_FLOAT_EQ(wide.x, 420.0f);
    EXPECT_FLOAT_EQ(wide.y, 0.0f);
    EXPECT_FLOAT_EQ(wide.width, 540.0f);
    EXPECT_FLOAT_EQ(wide.height, 960.0f);
    const platform::Rect phone = Adapter::PlayColumnPixels(540, 960);
    EXPECT_FLOAT_EQ(phone.x, 0.0f);
    EXPECT_FLOAT_EQ(phone.width, 540.0f);
}

TEST(DragThreshold, ScalesFrom160DotsPerInchAndNeverShrinks) {
    EXPECT_EQ(DragThresholdUtil::ScaledThreshold(10, 160.0f), 10);
    EXPECT_EQ(DragThresholdUtil::ScaledThreshold(10, 480.0f), 30);
    EXPECT_EQ(DragThresholdUtil::ScaledThreshold(10, 440.0f), 27) << "the product is truncated";
    EXPECT_EQ(DragThresholdUtil::ScaledThreshold(10, 96.0f), 10);
}

class AdapterTest : public InterfaceFixture {
protected:
    void StartOn(int width, int height) {
        GameSessionOptions options;
        options.resourcesDir = resources;
        options.dataDir = data;
        options.testLevel = 2;
        options.screenWidth = width;
        options.screenHeight = height;
        session = std::make_unique<GameSession>(options);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
        session->RunFrame();
    }
    platform::Camera& MainCamera() { return *platform::Camera::Main(session->Scene()); }
};

TEST_F(AdapterTest, ATallPhoneSeesMoreHeightAndTheGameKnowsIt) {
    StartOn(1080, 2400);
    EXPECT_FLOAT_EQ(GameGlobalStatic::viewHalfHeight, 12.5f);
    EXPECT_FLOAT_EQ(GameGlobalStatic::viewHalfWidth, 5.625f);
    EXPECT_FLOAT_EQ(MainCamera().OrthographicSize(), 12.5f);
    EXPECT_FLOAT_EQ(MainCamera().ViewWidth(), 11.25f);
    EXPECT_EQ(platform::EventSystem::Current()->DragThreshold(), 27) << "the 440-dpi phone of a headless run";
}

TEST_F(AdapterTest, AWideWindowShowsThePlayAreaInACentredColumnWithTheHudInIt) {
    StartOn(1920, 1080);
    EXPECT_FLOAT_EQ(MainCamera().OrthographicSize(), 10.0f);
    EXPECT_FLOAT_EQ(MainCamera().ViewWidth(), 11.25f);
    const platform::Rect column = MainCamera().PixelRect();
    EXPECT_NEAR(column.x, (1920.0f - 607.5f) / 2.0f, 0.01f);
    EXPECT_NEAR(column.width, 607.5f, 0.01f);
    // The world's left edge is the column's, and the HUD's rightmost button is inside it.
    EXPECT_NEAR(MainCamera().WorldToScreen({-5.625f, 0.0f, 0.0f}).x, column.x, 0.01f);
    const platform::Rect settings =
        At("Canvas/Game/SettingsButton").GetComponent<platform::UiRect>()->ScreenRect();
    EXPECT_LE(settings.x + settings.width, column.x + column.width);
    EXPECT_GE(settings.x, column.x);
}

TEST_F(AdapterTest, AResizedWindowIsFittedAgain) {
    StartOn(1080, 1920);
    platform::Screen::SetSize(1920, 1080);
    session->RunFrame();
    EXPECT_NEAR(MainCamera().PixelRect().width, 607.5f, 0.01f);
    platform::Screen::SetSize(1080, 2400);
    session->RunFrame();
    EXPECT_FLOAT_EQ(MainCamera().OrthographicSize(), 12.5f);
    EXPECT_FLOAT_EQ(GameGlobalStatic::viewHalfHeight, 12.5f);
    EXPECT_EQ(MainCamera().PixelRect().width, 1080.0f);
}

// Beside the play column there is nothing to draw on: a press there starts no
// stroke, spends no ink and shows no magnifier, however long it is held or
// wherever it is dragged; the same strokes drawn inside the column draw.
TEST_F(AdapterTest, AWideWindowDrawsOnlyInsideThePlayColumn) {
    StartOn(1920, 1080);
    DotLineFactory& drawing = *DotLineFactory::Instance();
    const platform::Rect column = MainCamera().PixelRect();
    auto stroke = [&](platform::Vec2 from, platform::Vec2 to) {
        platform::PointerSample sample;
        sample.contact = true;
        for (int i = 0; i <= 40; ++i) {
            sample.position = from + (to - from) * (static_cast<float>(i) / 40.0f);
            session->Pointer().Feed(platform::PointerKind::Mouse, sample);
            session->RunFrame();
        }
        session->RunSeconds(0.6);  // held still: long enough for the magnifier
        const bool magnified = drawing.magnify && drawing.magnify->ActiveInHierarchy();
        sample.contact = false;
        session->Pointer().Feed(platform::PointerKind::Mouse, sample);
        session->RunFrame();
        return magnified;
    };
    const float middle = column.x + 0.5f * column.width;
    const platform::Vec2 inside{middle - 100.0f, 700.0f};
    ASSERT_TRUE(drawing.isAvailablePoint(drawing.GetWorldPosFromInput({.position = inside})));
    EXPECT_FALSE(stroke({column.x - 150.0f, 700.0f}, {column.x - 20.0f, 600.0f})) << "in the left bar";
    EXPECT_FALSE(stroke({column.x + column.width + 10.0f, 700.0f}, {middle, 700.0f})) << "from the right bar in";
    EXPECT_EQ(drawing.StrokeCount(), 0);
    EXPECT_EQ(drawing.UsedInk(), 0);
    EXPECT_TRUE(stroke(inside, inside + platform::Vec2{200.0f, -100.0f}));
    EXPECT_EQ(drawing.StrokeCount(), 1);
    EXPECT_GT(drawing.UsedInk(), 10);
}

// On a phone whose notch narrows the safe area the HUD moves down to clear it.
// The coin counter and the header sit inside the game screen, which moves too:
// they go down with it as far as the buttons beside them, not twice as far.
TEST_F(AdapterTest, ANotchMovesTheHudRowDownAlike) {
    auto hudTops = [&] {
        platform::SceneObject& game = *session->Scene().Find("Canvas")->Child("Game");
        std::vector<float> tops;
        for (const char* name : {"Restart", "Coin", "Header"}) {
            tops.push_back(game.Child(name)->GetComponent<platform::UiRect>()->ScreenRect().y);
        }
        return tops;
    };
    StartOn(1080, 2400);
    const std::vector<float> clear = hudTops();
    session.reset();
    platform::Screen::SetSafeArea({0.0f, 0.0f, 1080.0f, 2300.0f});
    StartOn(1080, 2400);
    const std::vector<float> notched = hudTops();
    platform::Screen::Reset();
    const float restartShift = notched[0] - clear[0];
    EXPECT_GT(restartShift, 0.0f) << "the row clears the notch";
    EXPECT_FLOAT_EQ(notched[1] - clear[1], restartShift) << "coin counter";
    EXPECT_FLOAT_EQ(notched[2] - clear[2], restartShift) << "header";
}
