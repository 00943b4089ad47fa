/*
 * Checks where interface rectangles land, first as plain arithmetic and then on a canvas. The
 * parameterised cases call RectIn with a given parent rectangle and need no canvas or screen. The
 * UiLayout tests use the fixture's 1080 x 1920 canvas and follow a rectangle through its parents,
 * its transform scale and the canvas scale to screen pixels. Canvas units run y up and screen
 * pixels y down, so the expected values differ in more than scale.
 */
#include <gtest/gtest.h>

#include "ui/UiFixture.h"

using namespace inkloop::platform;
using inkloop::platform::test::UiFixture;

namespace {

struct RectCase {
    const char* name;
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
    Rect expected;
};

class UiRectLayout : public ::testing::TestWithParam<RectCase> {};

}  // namespace

TEST_P(UiRectLayout, PlacesItsRectangleInTheParents) {
    const RectCase& c = GetParam();
    Scene scene;
    auto rect = scene.CreateObject("R")->AddComponent<UiRect>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.anchoredPosition;
    rect->sizeDelta = c.sizeDelta;
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at
    // its own fraction of the anchor span plus anchoredPosition. StretchedWithMargins: width 1000
    // - 40 = 960, pivot x 100 + 500 = 600, left edge 600 - 480 = 120.
    EXPECT_EQ(rect->RectIn(Rect{100, 200, 1000, 500}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRectLayout,
    ::testing::Values(
        RectCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {550, 425, 100, 50}},
        RectCase{"Offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {560, 405, 100, 50}},
        RectCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {80, 40}, {1020, 660, 80, 40}},
        RectCase{"HeaderBelowANotch", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -44}, {400, 90}, {400, 566, 400, 90}},
        RectCase{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 1000, 500}},
        RectCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 210, 960, 480}},
        RectCase{"FillToAThird", {0, 0}, {0.3f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {100, 200, 300, 500}}),
    [](const auto& info) { return std::string(info.param.name); });

using UiLayout = UiFixture;

TEST_F(UiLayout, TheCanvasScalesWithTheScreenByWidthHeightOrBoth) {
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->Size(), (Vec2{1080, 1920}));
    // Only the height grew. The canvas still matches the width, so the scale stays 1 and the extra
    // pixels become extra canvas units.
    Screen::SetSize(1080, 2340);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->Size(), (Vec2{1080, 2340}));
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2340.0f / 1920.0f);
    canvas->matchWidthOrHeight = 0.5f;
    Screen::SetSize(2160, 960);  // twice as wide, half as tall
    // The two ratios are 2 and 0.5, and half way between them is their geometric mean, 1; a plain
    // average would give 1.25.
    EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-6f);
}

TEST_F(UiLayout, ScreenRectsFlipToPixelsAndScaleAboutThePivot) {
    auto header = Box("Header", {0, -44}, {400, 90});
    auto rect = header->GetComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 1.0f};
    // 44 units below the top edge on a 1:1 canvas.
    EXPECT_EQ(rect->ScreenRect(), (Rect{340, 44, 400, 90}));
    auto child = Box("Knob", {100, 0}, {20, 20}, header.Get());
    // The header's centre is at pixel (540, 89), so the knob's is at (640, 89) and its corner 10
    // less each way.
    EXPECT_EQ(child->GetComponent<UiRect>()->ScreenRect(), (Rect{630, 79, 20, 20}));
    // Scaling the header twice about its top-centre pivot takes the child along.
    header->GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(rect->ScreenRect(), (Rect{140, 44, 800, 180}));
    // From the pivot at (540, 44) the knob's centre was (100, 45) away and is now (200, 90), at
    // (740, 134).
    EXPECT_EQ(child->GetComponent<UiRect>()->ScreenRect(), (Rect{720, 114, 40, 40}));
    // CanvasRect leaves the scale out and counts y from the bottom: 1920 - 99 = 1821.
    EXPECT_EQ(child->GetComponent<UiRect>()->CanvasRect(), (Rect{630, 1821, 20, 20}));
    // On a half-size screen everything halves.
    header->GetTransform().SetLocalScale({1, 1, 1});
    Screen::SetSize(540, 960);
    EXPECT_EQ(rect->ScreenRect(), (Rect{170, 22, 200, 45}));
}

TEST_F(UiLayout, AnObjectWithoutAUiRectFillsItsParent) {
    auto panel = Box("Panel", {0, 0}, {300, 200});
    auto filler = scene.CreateObject("Filler", panel.Get());
    auto deeper = Box("Deeper", {0, 0}, {10, 10}, filler.Get());
    EXPECT_EQ(deeper->GetComponent<UiRect>()->ScreenRect(), (Rect{535, 955, 10, 10}));
    auto loose = scene.CreateObject("Loose")->AddComponent<UiRect>();
    EXPECT_EQ(loose->ScreenRect(), Rect{});  // not under a canvas
}
