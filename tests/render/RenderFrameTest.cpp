#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "render/RenderFixture.h"

using namespace inkloop::platform;
using inkloop::platform::test::Pixel;
using inkloop::platform::test::RenderFixture;

namespace {

bool Near(Pixel p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Counts the pixels along a run whose colour lies strictly between two flat
// colours in one channel: the soft edge of an anti-aliased shape.
int PartialPixels(const inkloop::platform::test::Png& png, int y, int fromX, int toX, int Pixel::*channel) {
    int partial = 0;
    for (int x = fromX; x <= toX; ++x) {
        const int v = png.At(x, y).*channel;
        if (v > 12 && v < 243) {
            ++partial;
        }
    }
    return partial;
}

const char* DISC_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <circle cx="50" cy="50" r="50" fill="#ffffff"/>
</svg>)";

}  // namespace

using RenderFrame = RenderFixture;

TEST_F(RenderFrame, ASpriteAndALineLandWhereTheWorldPutsThemWithSoftEdges) {
    auto ball = scene.CreateObject("Ball");
    ball->GetTransform().SetPosition({1, 2, 0});
    auto sprite = ball->AddComponent<SpriteRenderer>();
    sprite->SetShape(SpriteShape::Circle);
    sprite->SetSize({2, 2});  // radius 1 unit = 96 px
    sprite->SetColor({1, 0, 0, 1});

    auto stroke = scene.CreateObject("Stroke");
    auto line = stroke->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {-4, -5, 0});
    line->SetPosition(1, {4, -5, 0});
    line->SetWidth(0.25f);  // 24 px
    line->SetColor({0, 0, 1, 1});

    auto png = Shoot();
    ASSERT_EQ(png->Width(), 1080);
    ASSERT_EQ(png->Height(), 1920);
    const auto [cx, cy] = PixelOf({1, 2, 0});
    EXPECT_EQ(cx, 636);
    EXPECT_EQ(cy, 768);
    EXPECT_TRUE(Near(png->At(cx, cy), 255, 0, 0));
    EXPECT_TRUE(Near(png->At(cx + 90, cy), 255, 0, 0));
    EXPECT_TRUE(Near(png->At(cx + 100, cy), 255, 255, 255));
    EXPECT_TRUE(Near(png->At(cx, cy - 100), 255, 255, 255));
    EXPECT_TRUE(Near(png->At(10, 10), 255, 255, 255));  // the camera's background
    // Between full red and white at the rim, not a hard step.
    EXPECT_GE(PartialPixels(*png, cy + 48, cx + 78, cx + 90, &Pixel::g), 1);  // the rim at 30 degrees
    EXPECT_GE(PartialPixels(*png, cy + 68, cx + 60, cx + 75, &Pixel::g), 1);  // the rim at 45 degrees

    const auto [lx, ly] = PixelOf({0, -5, 0});
    EXPECT_TRUE(Near(png->At(lx, ly), 0, 0, 255));
    EXPECT_TRUE(Near(png->At(lx, ly + 10), 0, 0, 255));
    EXPECT_TRUE(Near(png->At(lx, ly + 14), 255, 255, 255));
    EXPECT_TRUE(Near(png->At(lx + 384 + 8, ly), 0, 0, 255));  // round cap past the end
    EXPECT_TRUE(Near(png->At(lx + 384 + 14, ly), 255, 255, 255));
    int softRows = 0;
    for (int y = ly + 10; y <= ly + 14; ++y) {
        const Pixel p = png->At(lx, y);
        softRows += (p.r > 12 && p.r < 243) ? 1 : 0;
    }
    EXPECT_GE(softRows, 1);
}

TEST_F(RenderFrame, SortingOrderThenDepthDecideWhatIsOnTop) {
    auto make = [&](const char* name, Vec3 at, Color color, int order) {
        auto object = scene.CreateObject(name);
        object->GetTransform().SetPosition(at);
        auto sprite = object->AddComponent<SpriteRenderer>();
        sprite->SetSize({2, 2});
        sprite->SetColor(color);
        sprite->sortingOrder = order;
    };
    make("Top", {0, 0, 0}, {0, 1, 0, 1}, 1);     // first in the scene, drawn last
    make("Bottom", {0, 0, 0}, {1, 0, 0, 1}, 0);
    make("Near", {3, 0, -1}, {0, 0, 1, 1}, 0);   // same order: nearer on top
    make("Far", {3, 0, 5}, {1, 1, 0, 1}, 0);
    auto png = Shoot();
    const auto [x0, y0] = PixelOf({0, 0, 0});
    const auto [x1, y1] = PixelOf({3, 0, 0});
    EXPECT_TRUE(Near(png->At(x0, y0), 0, 255, 0));
    EXPECT_TRUE(Near(png->At(x1, y1), 0, 0, 255));
}

TEST_F(RenderFrame, PicturesAreRasterisedAtTheSizeTheyAreDrawnAndTinted) {
    WriteContent("Sprites/Disc.svg", DISC_SVG);
    auto object = scene.CreateObject("Disc");
    auto sprite = object->AddComponent<SpriteRenderer>();
    sprite->SetSprite("Sprites/Disc");
    sprite->SetSize({2, 2});
    sprite->SetColor({0, 0.5f, 0, 1});
    object->GetTransform().SetLocalScale({1.5f, 1.5f, 1});  // 288 px across
    auto png = Shoot();
    const auto [cx, cy] = PixelOf({0, 0, 0});
    EXPECT_TRUE(Near(png->At(cx, cy), 0, 128, 0));
    // Full tint to within a pixel or two of the 144 px radius, background past it.
    EXPECT_TRUE(Near(png->At(cx + 141, cy), 0, 128, 0, 6));
    EXPECT_TRUE(Near(png->At(cx + 147, cy), 255, 255, 255));
    EXPECT_TRUE(Near(png->At(cx, cy - 147), 255, 255, 255));
    EXPECT_GE(PartialPixels(*png, cy + 102, cx + 95, cx + 110, &Pixel::r), 1);  // the rim at 45 degrees
}

TEST_F(RenderFrame, StretchedSvgsAndPngsCoverTheirWholeDrawnSize) {
    // A square picture drawn four times wider than high fills all of it.
    WriteContent("Sprites/Square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
  <rect width="10" height="10" fill="#ffffff"/></svg>)");
    auto bar = scene.CreateObject("Bar")->AddComponent<SpriteRenderer>();
    bar->SetSprite("Sprites/Square");
    bar->SetSize({4, 1});  // 384 x 96 px
    bar->SetColor({1, 0, 0, 1});
    bar->GetTransform().SetPosition({0, 4, 0});
    // A 2 x 2 PNG, blue, drawn 96 px square: resampled, still blue.
    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    std::filesystem::create_directories(folder / "content" / "Sprites");
    ASSERT_EQ(IMG_SavePNG(blue, (folder / "content" / "Sprites" / "Blue.png").string().c_str()), 0);
    SDL_FreeSurface(blue);
    auto tile = scene.CreateObject("Tile")->AddComponent<SpriteRenderer>();
    tile->SetSprite("Sprites/Blue");
    tile->GetTransform().SetPosition({0, -4, 0});
    auto png = Shoot();
    const auto [bx, by] = PixelOf({0, 4, 0});
    EXPECT_TRUE(Near(png->At(bx - 188, by), 255, 0, 0));
    EXPECT_TRUE(Near(png->At(bx + 188, by - 44), 255, 0, 0));
    EXPECT_TRUE(Near(png->At(bx - 196, by), 255, 255, 255));
    EXPECT_TRUE(Near(png->At(bx, by - 52), 255, 255, 255));
    const auto [tx, ty] = PixelOf({0, -4, 0});
    EXPECT_TRUE(Near(png->At(tx, ty), 0, 0, 255));
    EXPECT_TRUE(Near(png->At(tx + 45, ty + 45), 0, 0, 255));
    EXPECT_TRUE(Near(png->At(tx + 52, ty), 255, 255, 255));
}

TEST_F(RenderFrame, CirclesStretchIntoEllipsesUprightOrTurned) {
    auto make = [&](Vec3 at, float turn) {
        auto object = scene.CreateObject("Egg");
        object->GetTransform().SetPosition(at);
        object->GetTransform().SetLocalEulerAngles({0, 0, turn});
        object->GetTransform().SetLocalScale({2, 1, 1});
        auto sprite = object->AddComponent<SpriteRenderer>();
        sprite->SetShape(SpriteShape::Circle);
        sprite->SetColor({0, 0, 0, 1});
    };
    make({0, 4, 0}, 0);    // 192 x 96 px, upright
    make({0, -4, 0}, 45);  // the same, its long axis up and to the right
    auto png = Shoot();
    auto at = [&](Vec3 w) {
        const auto [x, y] = PixelOf(w);
        return png->At(x, y);
    };
    EXPECT_TRUE(Near(at({0.9f, 4, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(at({0, 4.4f, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(at({0, 4.6f, 0}), 255, 255, 255));
    EXPECT_TRUE(Near(at({0.63f, -3.37f, 0}), 0, 0, 0));    // 0.9 along the long axis
    EXPECT_TRUE(Near(at({-0.42f, -3.58f, 0}), 255, 255, 255));  // 0.6 along the short one
    EXPECT_TRUE(Near(at({0.9f, -4, 0}), 255, 255, 255));
}

TEST_F(RenderFrame, AMissingPictureIsLoggedOnceAndItsShapeDrawnInstead) {
    LogCapture log;
    auto sprite = scene.CreateObject("Ghost")->AddComponent<SpriteRenderer>();
    sprite->SetSprite("Sprites/Nowhere");
    sprite->SetColor({0, 0, 0, 1});
    render->RenderFrame();
    auto png = Shoot();
    const auto [cx, cy] = PixelOf({0, 0, 0});
    EXPECT_TRUE(Near(png->At(cx, cy), 0, 0, 0));
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("Sprites/Nowhere"));
}

TEST_F(RenderFrame, AConcaveShapeFillsItsOutlineOnly) {
    auto object = scene.CreateObject("Notch");
    auto shape = object->AddComponent<ShapeRenderer>();
    // A U: the notch between its arms stays background.
    shape->SetPoints({{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}});
    shape->SetColor({0.2f, 0.2f, 0.2f, 1});
    auto png = Shoot();
    auto at = [&](Vec3 w) {
        const auto [x, y] = PixelOf(w);
        return png->At(x, y);
    };
    EXPECT_TRUE(Near(at({-1.5f, 1.5f, 0}), 51, 51, 51));
    EXPECT_TRUE(Near(at({1.5f, 1.5f, 0}), 51, 51, 51));
    EXPECT_TRUE(Near(at({0, -1.5f, 0}), 51, 51, 51));
    EXPECT_TRUE(Near(at({0, 1, 0}), 255, 255, 255));
    EXPECT_TRUE(Near(at({0, 3, 0}), 255, 255, 255));
}

TEST_F(RenderFrame, TheOffscreenTargetFollowsTheScreenSize) {
    Screen::SetSize(720, 1280);
    auto png = Shoot();
    EXPECT_EQ(png->Width(), 720);
    EXPECT_EQ(png->Height(), 1280);
    LogCapture log;
    EXPECT_FALSE(render->SaveScreenshot((folder / "no-such-dir" / "x.png").string()));
    EXPECT_EQ(log.Lines(), 1);
}

// A headless run that saves one screenshot draws that frame alone; the saved
// picture is the frame asked for, not a later one.
TEST_F(RenderFrame, OnRequestOnlyTheFramesAskedForAreDrawn) {
    render->SetDrawOnRequest(true);
    auto sprite = scene.CreateObject("Square")->AddComponent<SpriteRenderer>();
    sprite->SetColor({0, 0, 0, 1});
    const long before = render->FramesRendered();
    render->OnRender();
    render->OnRender();
    EXPECT_EQ(render->FramesRendered(), before);
    render->DrawNextFrame();
    render->OnRender();
    EXPECT_EQ(render->FramesRendered(), before + 1);
    sprite->SetColor({1, 1, 1, 1});
    render->OnRender();
    EXPECT_EQ(render->FramesRendered(), before + 1);
    const std::string path = (folder / "asked.png").string();
    ASSERT_TRUE(render->SaveScreenshot(path));
    test::Png png(path);
    ASSERT_TRUE(png.Loaded());
    const auto [x, y] = PixelOf({0, 0, 0});
    EXPECT_TRUE(Near(png.At(x, y), 0, 0, 0));
}

TEST_F(RenderFrame, ARoundViewportCameraDrawsItsEnlargedViewInsideTheEllipseOnly) {
    // A red disc of radius 0.25 at (3, 0) and a blue box above it on layer 3.
    auto ball = scene.CreateObject("Ball");
    ball->GetTransform().SetPosition({3, 0, 0});
    auto disc = ball->AddComponent<SpriteRenderer>();
    disc->SetShape(SpriteShape::Circle);
    disc->SetSize({0.5f, 0.5f});
    disc->SetColor({1, 0, 0, 1});
    auto hidden = scene.CreateObject("Hidden");
    hidden->SetLayer(3);
    hidden->GetTransform().SetPosition({3, 0.5f, 0});
    auto box = hidden->AddComponent<SpriteRenderer>();
    box->SetSize({0.2f, 0.2f});
    box->SetColor({0, 0, 1, 1});

    // A lens on the disc, drawing into a circle of radius 150 px round the
    // screen point (348, 480), at 2.5 times the world camera's 96 px a unit.
    auto lensObject = scene.CreateObject("Lens");
    lensObject->GetTransform().SetPosition({3, 0, 0});
    auto lens = lensObject->AddComponent<Camera>();
    lens->SetDepth(1);
    lens->SetShape(ViewportShape::Ellipse);
    lens->SetCullingMask(Camera::ALL_LAYERS & ~(1u << 3));
    lens->SetBackgroundColor({0.5f, 0.5f, 0.5f, 1});
    lens->SetViewport({198.0f / 1080.0f, 330.0f / 1920.0f, 300.0f / 1080.0f, 300.0f / 1920.0f});
    lens->SetOrthographicSize(300.0f / (2.0f * 96.0f * 2.5f));

    auto png = Shoot();
    const int cx = 348;
    const int cy = 480;
    EXPECT_TRUE(Near(png->At(cx, cy), 255, 0, 0));
    EXPECT_TRUE(Near(png->At(cx + 50, cy), 255, 0, 0)) << "the disc is 60 px wide in the lens";
    EXPECT_TRUE(Near(png->At(cx + 100, cy), 128, 128, 128, 4)) << "the lens's own background";
    EXPECT_TRUE(Near(png->At(cx, cy - 120), 128, 128, 128, 4)) << "layer 3 is left out of the lens";
    EXPECT_TRUE(Near(png->At(cx + 140, cy + 140), 255, 255, 255)) << "the corner of its rectangle is not drawn";
    EXPECT_GE(PartialPixels(*png, cy, cx + 144, cx + 154, &Pixel::r), 1) << "a soft rim";
    // The world camera still shows both, at their own size.
    const auto [wx, wy] = PixelOf({3, 0, 0});
    EXPECT_TRUE(Near(png->At(wx, wy), 255, 0, 0));
    EXPECT_TRUE(Near(png->At(wx + 40, wy), 255, 255, 255));
    const auto [bx, by] = PixelOf({3, 0.5f, 0});
    EXPECT_TRUE(Near(png->At(bx, by), 0, 0, 255));
}

// Every pixel inside a translucent fill is covered once: the triangles a
// shape is cut into must not blend twice along the edges they share, which
// shows as a faint seam across a glassy button or an empty gauge.
TEST_F(RenderFrame, TranslucentFillsAreEvenInside) {
    struct Case {
        const char* name;
        SpriteShape shape;
        Vec2 size;
        float turn;
    };
    const Case cases[] = {
        {"rounded bar", SpriteShape::RoundedBox, {8.0f, 0.6f}, 0.0f},
        {"rounded button", SpriteShape::RoundedBox, {2.3f, 1.15f}, 0.0f},
        {"turned box", SpriteShape::Box, {3.0f, 2.0f}, 30.0f},
        {"turned rounded box", SpriteShape::RoundedBox, {3.0f, 2.0f}, 17.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = scene.CreateObject("Glass");
        object->GetTransform().SetEulerAngles({0, 0, c.turn});
        auto sprite = object->AddComponent<SpriteRenderer>();
        sprite->SetShape(c.shape);
        sprite->SetSize(c.size);
        sprite->SetCornerRadius(0.5f * std::min(c.size.x, c.size.y));
        sprite->SetColor({0, 0, 0, 26.0f / 255.0f});
        auto png = Shoot(std::string(c.name) + ".png");
        // Sample the inner part of the shape, well clear of its feathered rim.
        int uneven = 0;
        int samples = 0;
        const Vec2 inner = c.size * 0.5f - Vec2{0.1f, 0.1f};
        for (float u = -inner.x; u <= inner.x; u += 0.01f) {
            for (float v = -0.35f * inner.y; v <= 0.35f * inner.y; v += 0.01f) {
                const float rad = c.turn * PI / 180.0f;
                const Vec3 world{u * std::cos(rad) - v * std::sin(rad), u * std::sin(rad) + v * std::cos(rad), 0};
                const auto [x, y] = PixelOf(world);
                ++samples;
                if (!Near(png->At(x, y), 229, 229, 229, 1)) {
                    ++uneven;
                }
            }
        }
        EXPECT_GT(samples, 1000);
        EXPECT_EQ(uneven, 0);
        // Its rim stays feathered: a pixel or a few between fill and paper.
        const auto [cx, cy] = PixelOf({0, 0, 0});
        int rim = 0;
        for (int y = cy; y > cy - 300; --y) {
            const int v = png->At(cx, y).r;
            rim += v > 230 && v < 254 ? 1 : 0;
        }
        EXPECT_GE(rim, 1);
        EXPECT_LE(rim, 4);
        scene.DestroyImmediate(*object);
    }
}

// A translucent fill takes a detour through a layer of its own; the camera's
// viewport still clips it and whatever is drawn after it.
TEST_F(RenderFrame, TranslucentFillsKeepToTheCamerasViewport) {
    camera->SetViewport({0.25f, 0.0f, 0.5f, 1.0f});
    auto glass = scene.CreateObject("Glass")->AddComponent<SpriteRenderer>();
    glass->SetSize({30.0f, 1.0f});
    glass->SetColor({0, 0, 0, 0.5f});
    auto after = scene.CreateObject("After");
    after->GetTransform().SetPosition({0, 2, 0});
    auto solid = after->AddComponent<SpriteRenderer>();
    solid->SetSize({30.0f, 1.0f});
    solid->SetColor({0, 0, 1, 1});
    auto png = Shoot();
    const auto [gx, gy] = PixelOf({0, 0, 0});
    const auto [sx, sy] = PixelOf({0, 2, 0});
    EXPECT_TRUE(Near(png->At(gx, gy), 128, 128, 128, 2));
    EXPECT_TRUE(Near(png->At(540 - 260, gy), 128, 128, 128, 2));
    EXPECT_TRUE(Near(png->At(540 + 280, gy), 255, 255, 255)) << "right of the viewport";
    EXPECT_TRUE(Near(png->At(540 - 280, gy), 255, 255, 255)) << "left of the viewport";
    EXPECT_TRUE(Near(png->At(sx, sy), 0, 0, 255));
    EXPECT_TRUE(Near(png->At(540 + 280, sy), 255, 255, 255)) << "drawn after it, still clipped";
}
