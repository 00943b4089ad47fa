/*
 * Gives a render test a fresh scene, a scratch content folder and an open offscreen renderer, and
 * reads the drawn pixels back. SetUp makes the folder, resources, render system and camera in that
 * order, as later steps use earlier ones. A test then adds objects, draws and decodes a picture
 * with Shoot, and asks PixelOf where a world point should appear in it. TearDown empties the
 * scene, copies pictures out if asked, then deletes the folder.
 */
#pragma once

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "render/Png.h"

namespace inkloop::platform::test {

// A scene with a camera showing 11.25 x 20 world units on a 1080 x 1920
// screen (96 pixels a unit), drawn offscreen into a folder of its own.
class RenderFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No display and no sound card in CI: SDL must be told before it starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(0);
    }

    void SetUp() override {
        Screen::Reset();
        folder = std::filesystem::temp_directory_path() /
                 ("inkloop-render-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A reused process id could meet an old folder, and copy_file fails on a file that already
        // exists.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "content");
        const std::filesystem::path fonts = std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources" / "Fonts";
        std::filesystem::create_directories(folder / "content" / "Fonts");
        for (const auto& entry : std::filesystem::directory_iterator(fonts)) {
            std::filesystem::copy_file(entry.path(), folder / "content" / "Fonts" / entry.path().filename());
        }
        resources = std::make_unique<Resources>(folder / "content");
        render = std::make_unique<RenderSystem>(scene, resources.get());
        // A fatal failure here skips the test body but not TearDown, which must therefore cope
        // with an unset camera.
        ASSERT_TRUE(render->Open(RenderSettings{}));
        scene.AddSystem(*render);
        auto cameraObject = scene.CreateObject("Camera");
        camera = cameraObject->AddComponent<Camera>();
        // Half the view's height: 2 x 10 units over 1920 px gives 96 px a unit.
        camera->SetOrthographicSize(10.0f);
        camera->SetBackgroundColor({1, 1, 1, 1});
    }

    void TearDown() override {
        scene.Clear();
        render.reset();
        // INKLOOP_KEEP_FRAMES=dir keeps every frame a test saved, to look at.
        if (const char* keep = std::getenv("INKLOOP_KEEP_FRAMES")) {
            std::filesystem::create_directories(keep);
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().extension() == ".png") {
                    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
                    // Most tests save under the default name, so the test's name keeps their
                    // copies apart.
                    std::filesystem::copy_file(entry.path(), std::filesystem::path(keep) / (test + "-" + entry.path().filename().string()),
                                               std::filesystem::copy_options::overwrite_existing);
                }
            }
        }
        std::filesystem::remove_all(folder);
    }

    void WriteContent(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder / "content" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Draws a frame and reads it back from its PNG.
    std::unique_ptr<Png> Shoot(const std::string& name = "frame.png") {
        render->RenderFrame();
        const std::string path = (folder / name).string();
        // EXPECT, not ASSERT: gtest's fatal checks need a function that returns void.
        EXPECT_TRUE(render->SaveScreenshot(path));
        auto png = std::make_unique<Png>(path);
        EXPECT_TRUE(png->Loaded()) << IMG_GetError();
        return png;
    }

    // Screen pixel of a world point under the fixture's camera.
    [[nodiscard]] std::pair<int, int> PixelOf(Vec3 world) const {
        // Screen y grows downwards: (1, 2, 0) gives x = 540 + 96 = 636 and y = 960 - 192 = 768.
        const Vec2 p = camera->WorldToScreen(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    // Members are destroyed from the bottom up, so the render system goes before the resources it
    // was given a pointer to.
    Scene scene;
    std::filesystem::path folder;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<RenderSystem> render;
    Ref<Camera> camera;
};

}  // namespace inkloop::platform::test
