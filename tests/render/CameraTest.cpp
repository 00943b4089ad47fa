/*
 * Checks how a camera maps screen pixels to world points and back, and how a scene chooses its
 * main camera. The fixture gives each test a new scene with one camera of half height 10. The
 * tests then change the screen size, the camera's transform or the depths, and compare the results
 * with numbers worked out by hand.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/Screen.h"

using namespace inkloop::platform;

namespace {

struct CameraFixture : ::testing::Test {
    Scene scene;
    Ref<Camera> camera;
    void SetUp() override {
        // Screen is static state and the tests do not put a changed size back, so without this a
        // test could start with the 1920 x 1080 left by another.
        Screen::Reset();
        camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        // A 1080 x 1920 screen showing 11.25 units across: half height 10.
        camera->SetOrthographicSize(11.25f / (2.0f * 1080.0f / 1920.0f));
    }
};

void ExpectNear(Vec2 a, Vec2 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST_F(CameraFixture, APhoneScreenShowsElevenAndAQuarterUnitsAcross) {
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 10.0f);
    EXPECT_FLOAT_EQ(camera->ViewWidth(), 11.25f);
    // 1920 pixels over a full height of 20 units.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f);
    // Screen pixels run from the top-left corner downwards.
    EXPECT_EQ(camera->ScreenToWorld({0, 0}), (Vec3{-5.625f, 10.0f, 0}));
    EXPECT_EQ(camera->ScreenToWorld({1080, 1920}), (Vec3{5.625f, -10.0f, 0}));
    EXPECT_EQ(camera->ScreenToWorld({540, 960}), (Vec3{0, 0, 0}));
    // One unit right and one up from the centre: 540 + 96 = 636 and 960 - 96 = 864, as screen y
    // falls when world y rises.
    ExpectNear(camera->WorldToScreen({1, 1, 0}), {636, 864}, 1e-3f);
}

TEST_F(CameraFixture, ScreenAndWorldRoundTripWhereverTheCameraStands) {
    struct Placement {
        Vec3 position;
        float turn;
    };
    for (const Placement placement : {Placement{{0, 0, -10}, 0}, Placement{{3.5f, -7, -10}, 0},
                                      Placement{{-2, 4, 0}, 90}, Placement{{1, 1, 0}, 33}}) {
        camera->GetTransform().SetPosition(placement.position);
        camera->GetTransform().SetLocalEulerAngles({0, 0, placement.turn});
        for (const Vec2 pixel : {Vec2{0, 0}, Vec2{1080, 0}, Vec2{17.5f, 1900}, Vec2{540, 960}, Vec2{800.25f, 123}}) {
            const Vec3 world = camera->ScreenToWorld(pixel);
            // Even with the camera at z -10 the point must lie on the plane z = 0.
            EXPECT_EQ(world.z, 0.0f);
            ExpectNear(camera->WorldToScreen(world), pixel, 2e-3f);
        }
    }
    // Turned a quarter about z, the screen's right points up the world.
    camera->GetTransform().SetPosition({0, 0, 0});
    camera->GetTransform().SetLocalEulerAngles({0, 0, 90});
    // 96 pixels right of the centre is one unit, which the turn carries from (1, 0) to (0, 1).
    const Vec3 right = camera->ScreenToWorld({540 + 96, 960});
    EXPECT_NEAR(right.x, 0.0f, 1e-5f);
    EXPECT_NEAR(right.y, 1.0f, 1e-5f);
}

TEST_F(CameraFixture, AnotherAspectKeepsTheHeightAndWidensTheView) {
    Screen::SetSize(1920, 1080);
    // The half height stays 10, so 1080 / 20 = 54 pixels a unit, and the width becomes about 35.56
    // units.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 54.0f);
    EXPECT_NEAR(camera->ViewWidth(), 20.0f * 16.0f / 9.0f, 1e-4f);
    ExpectNear(camera->WorldToScreen(camera->ScreenToWorld({10, 20})), {10, 20}, 1e-3f);
}

TEST_F(CameraFixture, MainIsTheFirstLiveCameraByDepth) {
    auto overlay = scene.CreateObject("Overlay")->AddComponent<Camera>();
    auto background = scene.CreateObject("Background")->AddComponent<Camera>();
    overlay->SetDepth(5);
    background->SetDepth(-1);
    EXPECT_EQ(Camera::Main(scene), background);
    ASSERT_EQ(Camera::All(scene).size(), 3u);
    // The fixture's camera was added first but comes second, so the list is in order of depth and
    // not of creation.
    EXPECT_EQ(Camera::All(scene)[1], camera);
    // An inactive object and a disabled component both take their camera out of the list, which
    // leaves the overlay as main despite its higher depth.
    background->GetObject().SetActive(false);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), overlay);
    EXPECT_EQ(Camera::All(scene).size(), 1u);
}
