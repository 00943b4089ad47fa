/*
 * Draws interfaces offscreen, saves each frame as a PNG and checks its pixels. The fixture adds a
 * render system and a camera with a white background to the canvas scene, and Shoot turns the
 * current state into a loaded image. Since one canvas unit is one pixel here, the tests work out
 * sample points from box positions. A label is compared with its rasterized block, images with
 * blended colours, and a small display is sampled at telling points.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "platform/content/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextRasterizer.h"
#include "render/Png.h"
#include "ui/UiFixture.h"

using namespace inkloop::platform;
using inkloop::platform::test::Pixel;
using inkloop::platform::test::Png;
using inkloop::platform::test::UiFixture;

namespace {

// The interface drawn offscreen over a white world, read back from PNGs.
class UiRender : public UiFixture {
protected:
    Resources resources{std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources"};
    std::unique_ptr<RenderSystem> render;
    std::filesystem::path folder;

    // The base goes first because it resets the screen and makes the canvas. A failed assert here
    // makes GoogleTest skip the test body but still run TearDown.
    void SetUp() override {
        UiFixture::SetUp();
        render = std::make_unique<RenderSystem>(scene, &resources);
        ASSERT_TRUE(render->Open(RenderSettings{}));
        scene.AddSystem(*render);
        auto camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->SetBackgroundColor({1, 1, 1, 1});
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("inkloop-ui-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    // The scene is cleared while the render system still exists, and the PNGs are copied out
    // before their folder is removed.
    void TearDown() override {
        UiFixture::TearDown();
        render.reset();
        if (const char* keep = std::getenv("INKLOOP_KEEP_FRAMES")) {
            std::filesystem::create_directories(keep);
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::copy_file(entry.path(), std::filesystem::path(keep) / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        std::filesystem::remove_all(folder);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // save the caller still gets a Png, so Loaded() has to be asked.
    std::unique_ptr<Png> Shoot(const std::string& name) {
        render->RenderFrame();
        const std::string path = (folder / name).string();
        EXPECT_TRUE(render->SaveScreenshot(path));
        return std::make_unique<Png>(path);
    }
};

}  // namespace

TEST_F(UiRender, TheLevelLabelIsDrawnRowByRowAsItsGlyphsAndNothingElse) {
    // No Image on this box, so the glyphs are the only thing that can mark the white background.
    auto label = Box("Level", {0, 0}, {600, 200}, nullptr, false);
    auto text = label->AddComponent<Text>();
    text->SetText("关卡 41");
    text->fontSize = 64;
    text->SetColor({0, 0, 0, 1});
    auto png = Shoot("label.png");
    ASSERT_TRUE(png->Loaded());

    // Where the block must land: centred in the 600 x 200 box at whole pixels.
    auto block = render->GetPainter()->Text().Rasterize("关卡 41", TextRasterizer::DEFAULT_FONT, 64,
                                                        TextAlignment::MiddleCenter);
    ASSERT_TRUE(block);
    // The box's left edge is 540 - 300 = 240 and its top edge 960 - 100 = 860; half of the space
    // left over goes on each side.
    const int left = static_cast<int>(std::round(240.0f + (600.0f - static_cast<float>(block->width)) / 2.0f));
    const int top = static_cast<int>(std::round(860.0f + (200.0f - static_cast<float>(block->height)) / 2.0f));
    int inked = 0;
    int wrong = 0;
    // The scan reaches 40 pixels past the block on every side, where the coverage counts as 0 and
    // the page must be white, so stray ink is caught too.
    for (int y = top - 40; y < top + block->height + 40; ++y) {
        for (int x = left - 40; x < left + block->width + 40; ++x) {
            const bool inside = x >= left && x < left + block->width && y >= top && y < top + block->height;
            const int coverage = inside ? block->At(x - left, y - top) : 0;
            const Pixel p = png->At(x, y);
            // Black ink blended over white: each channel is 255 less the coverage.
            if (std::abs(p.r - (255 - coverage)) > 3 || p.r != p.g || p.g != p.b) {
                ++wrong;
            }
            inked += p.r < 128 ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // A blank block on a blank page would also give no wrong pixels; this makes sure there was ink
    // to compare.
    EXPECT_GT(inked, 2000);
}

TEST_F(UiRender, ImagesTakeTheOpacityOfTheirGroupsAndHiddenElementsDrawNothing) {
    auto panel = Box("Panel", {0, 300}, {400, 200});
    panel->GetComponent<Image>()->SetColor({0, 0, 0, 1});
    panel->AddComponent<CanvasGroup>()->alpha = 0.6f;
    auto inner = Box("Inner", {0, 0}, {100, 100}, panel.Get());
    inner->GetComponent<Image>()->SetColor({1, 0, 0, 1});
    auto gone = Box("Gone", {0, -300}, {400, 200});
    gone->GetComponent<Image>()->SetColor({0, 0, 1, 1});
    // No frame runs between this call and the screenshot, so the element has to be gone at once.
    gone->AddComponent<UIElement>()->Hide(false);
    auto png = Shoot("groups.png");
    // 150 left of the centre is inside the panel, which reaches 200, and clear of the inner box,
    // which reaches 50.
    const Pixel grey = png->At(540 - 150, 960 - 300);
    EXPECT_NEAR(grey.r, 102, 3);  // 40 % of white left
    // Each image takes the group's opacity on its own: red at 60 % over the grey.
    const Pixel pink = png->At(540, 960 - 300);
    // Red is 255 x 0.6 + 102 x 0.4 = 194 and green 102 x 0.4 = 41. A group blended as one layer
    // would leave green at 102.
    EXPECT_NEAR(pink.r, 194, 3);
    EXPECT_NEAR(pink.g, 41, 3);
    const Pixel empty = png->At(540, 960 + 300);
    EXPECT_EQ(empty.b, 255);
    // Red is the channel that decides: the blue image would leave b at 255 but take r to 0.
    EXPECT_EQ(empty.r, 255);
}

TEST_F(UiRender, AHeadUpDisplayOverTheWorld) {
    // The look of a small interface, kept to be looked at (INKLOOP_KEEP_FRAMES).
    auto world = scene.CreateObject("Ring");
    auto ring = world->AddComponent<SpriteRenderer>();
    ring->SetShape(SpriteShape::Circle);
    ring->SetSize({4, 4});
    ring->SetColor({0.17f, 0.17f, 0.17f, 1});
    auto header = Box("Header", {0, -40}, {1000, 140});
    auto headerRect = header->GetComponent<UiRect>();
    // Box anchors at the centre, so the anchors and pivot are moved to the top edge afterwards.
    // The -40 then counts from that edge, and the header covers y 40 to 180.
    headerRect->anchorMin = headerRect->anchorMax = headerRect->pivot = {0.5f, 1};
    auto headerImage = header->GetComponent<Image>();
    headerImage->shape = SpriteShape::RoundedBox;
    headerImage->cornerRadius = 40;
    headerImage->SetColor({0.98f, 0.76f, 0.2f, 1});
    auto label = Box("Level", {0, 0}, {600, 140}, header.Get(), false);
    auto text = label->AddComponent<Text>();
    text->SetText("关卡 41");
    text->fontSize = 72;
    text->SetColor({0.1f, 0.1f, 0.1f, 1});
    auto play = Box("Restart", {0, -700}, {360, 140});
    play->GetComponent<Image>()->shape = SpriteShape::RoundedBox;
    // Half of the height of 140, so the button's ends are full half circles.
    play->GetComponent<Image>()->cornerRadius = 70;
    play->GetComponent<Image>()->SetColor({0.2f, 0.6f, 0.9f, 1});
    play->AddComponent<Button>();
    auto caption = Box("Caption", {0, 0}, {360, 140}, play.Get(), false);
    auto captionText = caption->AddComponent<Text>();
    captionText->SetText("Restart +50");
    captionText->fontSize = 56;
    captionText->SetColor({1, 1, 1, 1});
    auto coin = Box("Coin", {-380, -40}, {100, 100}, header.Get());
    coin->GetComponent<Image>()->shape = SpriteShape::Circle;
    coin->GetComponent<Image>()->SetColor({1, 0.9f, 0.3f, 1});
    // The rectangle is in screen pixels with y down, the same area that the loop below scans.
    render->DrawOverlayText("60 FPS", Rect{880, 1860, 190, 50}, TextAlignment::MiddleRight, 36, {1, 0, 0, 1});
    auto png = Shoot("hud.png");
    EXPECT_NEAR(png->At(540, 60).g, 194, 3);           // the header's colour
    EXPECT_NEAR(png->At(540, 960 + 700).b, 230, 3);    // the button's
    EXPECT_NEAR(png->At(540, 960).r, 43, 3);           // the world's ring under it all
    // The corner's arc has its centre at (80, 80) and radius 40. This pixel is about 54 away, so
    // the background shows; the header's own red would be 250.
    EXPECT_EQ(png->At(40 + 2, 40 + 2).r, 255);         // the rounded corner cut away
    int red = 0;
    for (int x = 880; x < 1070; ++x) {
        for (int y = 1860; y < 1910; ++y) {
            const Pixel p = png->At(x, y);
            // Low green is what tells red text from the white page, whose red is high as well.
            red += (p.r > 200 && p.g < 100) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100);  // the overlay text, this frame only
    auto next = Shoot("hud-next.png");
    EXPECT_EQ(next->At(1040, 1885).g, 255);
}
