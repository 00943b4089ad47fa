/*
 * Takes the render system's window backend through one whole life: open, draw a frame, save it,
 * close. The environment is set first, because SDL reads it when its video starts. A small scene
 * with a black background and a yellow circle is then drawn, and the saved PNG is checked for size
 * and for a few exact colours.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "render/Png.h"

using namespace inkloop::platform;

TEST(WindowBackend, OpensAWindowWhoseDrawableSizeIsTheScreenAndReadsItsFrameBack) {
    // SDL's offscreen video driver stands in for a display. Without EGL it
    // gives the window a software renderer, which keeps the GL driver (and
    // its leaks, which LeakSanitizer would report) out of the test.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);
    Screen::Reset();
    Scene scene;
    Resources resources{std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources"};
    // Declared after the scene and resources it refers to, so it is destroyed before them.
    RenderSystem render(scene, &resources);
    RenderSettings settings;
    settings.backend = RenderBackend::Window;
    settings.windowWidth = 360;
    settings.windowHeight = 640;
    ASSERT_TRUE(render.Open(settings));
    EXPECT_EQ(render.Backend(), RenderBackend::Window);
    EXPECT_NE(render.WindowId(), 0u);
    EXPECT_EQ(Screen::Width(), 360);
    EXPECT_EQ(Screen::Height(), 640);
    EXPECT_EQ(render.PixelDensity(), 1.0f);

    auto camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    // 20 units over 640 px is 32 px a unit, so the circle, 4 units wide, spans 128 px round (180,
    // 320) and leaves (10, 10) black.
    camera->SetOrthographicSize(10.0f);
    camera->SetBackgroundColor({0, 0, 0, 1});
    auto sprite = scene.CreateObject("Sun")->AddComponent<SpriteRenderer>();
    sprite->SetShape(SpriteShape::Circle);
    sprite->SetSize({4, 4});
    sprite->SetColor({1, 1, 0, 1});
    render.RenderFrame();
    EXPECT_EQ(render.FramesRendered(), 1);

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("inkloop-window-" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(render.SaveScreenshot(path));
    {
        inkloop::platform::test::Png png(path);
        ASSERT_TRUE(png.Loaded());
        EXPECT_EQ(png.Width(), 360);
        EXPECT_EQ(png.Height(), 640);
        EXPECT_EQ(png.At(180, 320).r, 255);
        EXPECT_EQ(png.At(180, 320).b, 0);
        EXPECT_EQ(png.At(10, 10).r, 0);
    }
    std::filesystem::remove(path);
    render.Close();
    EXPECT_FALSE(render.IsOpen());
    EXPECT_EQ(render.WindowId(), 0u);
    // The environment belongs to the whole process, so later tests would otherwise inherit this
    // driver setting.
    unsetenv("SDL_VIDEO_EGL_DRIVER");
}
