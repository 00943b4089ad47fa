#include "ui/ScaleThenDestroy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

// Frames of 1/8 s: exact in binary, so the two tweens end on frame ends.
constexpr float FRAME = 0.125f;

}  // namespace

TEST(ScaleThenDestroy, PunchesByItsOwnScaleThenShrinksAndGoesAfterOnePointTwoSeconds) {
    Scene scene;
    Tweens tweens(scene);
    scene.AddSystem(tweens);
    FrameLoop loop(scene);
    auto target = scene.CreateObject("FinalTarget");
    target->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    target->AddComponent<ScaleThenDestroy>();

    double now = 0.0;
    float largest = 0.0f;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            now += FRAME;
            loop.RunFrame(FRAME, now);
            if (target) {
                const Vec3 scale = target->GetTransform().LocalScale();
                largest = std::max(largest, scale.x);
                EXPECT_FLOAT_EQ(scale.x, scale.y);
                // A punch of (2.3, 2.3, 0) leaves z alone until the shrink.
                if (now <= 1.0 + FRAME) {
                    EXPECT_FLOAT_EQ(scale.z, 1.0f);
                }
            }
        }
    };
    // The first frame starts the behaviour; the punch moves from the next one.
    run(1 + 8);
    ASSERT_TRUE(target);
    EXPECT_GT(largest, 2.5f);  // a swing out of the order of the 2.3 amount
    EXPECT_NEAR(target->GetTransform().LocalScale().x, 2.0f, 1e-4f);
    run(1);
    ASSERT_TRUE(target);
    EXPECT_LT(target->GetTransform().LocalScale().x, 2.0f);
    run(1);
    // The shrink landed on zero and the object went at the end of that frame.
    EXPECT_FALSE(target);
    EXPECT_EQ(target->GetTransform().LocalScale(), (Vec3{0.0f, 0.0f, 0.0f}));
}
