// The drawing magnifier as the player sees it: a round view above the finger
// showing the world under it enlarged, the stroke being drawn included.
#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "render/Png.h"
#include "ui/MagnifyGlass.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

bool Dark(test::Pixel p) { return p.r < 170 && p.g < 170 && p.b < 170; }
bool Paper(test::Pixel p) { return p.r > 225 && p.g > 220 && p.b > 210; }

}  // namespace

TEST_F(DrawingFixture, AFingerHeldStillShowsTheStrokeUnderItEnlargedAboveIt) {
    WriteLevel(2, {});
    ASSERT_NO_FATAL_FAILURE(Start(2, true));
    DotLineFactory& factory = *Factory();
    // A level stroke from (-3, 2) to the finger at (-1, 2), then the finger rests.
    const Vec2 finger{-1.0f, 2.0f};
    std::string text = Sample(0.0, "press", {-3.0f, 2.0f});
    double t = 0.0;
    for (int i = 1; i <= 20; ++i) {
        text += Sample(t += 1.0 / 60.0, "drag", {-3.0f + 0.1f * static_cast<float>(i), 2.0f});
    }
    const double stillFrom = t;
    text += Sample(t + 2.0, "release", finger);
    Play(text);
    RunReplayUntil(stillFrom + 0.7);
    ASSERT_TRUE(factory.magnify->ActiveSelf());

    auto glass = factory.magnify->GetComponent<MagnifyGlass>();
    ASSERT_TRUE(glass && glass->lens && glass->frame);
    const Camera& world = *Camera::Main(Scene());
    const Camera& lens = *glass->lens;
    EXPECT_GE(glass->zoom, 2.0f);
    // The lens looks at the finger, at zoom times the world camera's scale...
    EXPECT_NEAR(lens.GetTransform().Position().x, finger.x, 1e-3f);
    EXPECT_NEAR(lens.GetTransform().Position().y, finger.y, 1e-3f);
    EXPECT_NEAR(lens.PixelsPerUnit(), world.PixelsPerUnit() * glass->zoom, 0.5f);
    // ...and draws into the frame above it.
    const Vec2 frameCentre = world.WorldToScreen(glass->frame->Bounds().Center());
    const Rect view = lens.PixelRect();
    EXPECT_NEAR(view.Center().x, frameCentre.x, 0.5f);
    EXPECT_NEAR(view.Center().y, frameCentre.y, 0.5f);
    EXPECT_NEAR(view.width, 2.0f * 1.2f * glass->rim * world.PixelsPerUnit(), 1.0f);

    // What the player sees: the stroke (0.12 wide) runs left from the finger.
    // In the lens it is zoom times as thick, so 10 px above its middle is
    // still ink there, while beside the stroke itself it is paper.
    const std::filesystem::path shot = root / "magnifier.png";
    ASSERT_TRUE(session->SaveScreenshot(shot));
    test::Png png(shot.string());
    ASSERT_TRUE(png.Loaded());
    const auto at = [&](Vec2 p) { return png.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
    const Vec2 lensCentre = view.Center();
    EXPECT_TRUE(Dark(at(lensCentre + Vec2{-60.0f, 0.0f})));
    EXPECT_TRUE(Dark(at(lensCentre + Vec2{-60.0f, -10.0f})));
    EXPECT_TRUE(Paper(at(lensCentre + Vec2{-60.0f, -40.0f})));
    const Vec2 onStroke = world.WorldToScreen({finger.x - 0.6f, finger.y, 0.0f});
    EXPECT_TRUE(Dark(at(onStroke)));
    EXPECT_TRUE(Paper(at(onStroke + Vec2{0.0f, -10.0f})));

    RunReplay();
    EXPECT_FALSE(factory.magnify->ActiveSelf());
}
