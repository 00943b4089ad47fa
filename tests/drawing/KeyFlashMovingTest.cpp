#include "ui/KeyFlashMoving.h"

#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

// Frames of 1/8 s: exact in binary, so a 1.5 s pass ends on a frame end.
constexpr float FRAME = 0.125f;

}  // namespace

TEST(KeyFlashMoving, SlidesToTheFixedPointInOnePointFiveSecondsThenStartsAgain) {
    Scene scene;
    Tweens tweens(scene);
    scene.AddSystem(tweens);
    FrameLoop loop(scene);
    auto parent = scene.CreateObject("Key");
    parent->GetTransform().SetLocalPosition({10.0f, 10.0f, 0.0f});
    auto flash = scene.CreateObject("Flash", parent.Get());
    flash->GetTransform().SetLocalPosition({0.0f, 0.0f, -1.0f});
    flash->AddComponent<KeyFlashMoving>();

    double now = 0.0;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            now += FRAME;
            loop.RunFrame(FRAME, now);
        }
    };
    // The first frame starts the behaviour; the slide moves from the next one.
    run(1);
    EXPECT_EQ(flash->GetTransform().LocalPosition(), (Vec3{0.0f, 0.0f, -1.0f}));
    // Half way after 0.75 s, on a straight line and at constant speed.
    run(6);
    Vec3 at = flash->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, 3.09f / 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, -3.13f / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(at.z, -1.0f);
    // A quarter into the second pass: it went back to the start and slides again.
    run(6 + 3);
    at = flash->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, 3.09f / 4.0f, 1e-3f);
    EXPECT_NEAR(at.y, -3.13f / 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(at.z, -1.0f);
    EXPECT_EQ(tweens.CountOn(*flash), 1);
}
