#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"

namespace inkloop::platform::test {

// A 1080 x 1920 screen with one canvas (one canvas unit a pixel), the
// tweens, an event system and frames of 1/8 s.
class UiFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.125f;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void SetUp() override {
        Screen::Reset();
        scene.AddSystem(tweens);
        scene.AddSystem(events);
        canvasObject = scene.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { scene.Clear(); }

    void Run(int frames, float dt = FRAME) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            loop.RunFrame(dt, now);
        }
    }

    // A box of `size` canvas units centred `at` from the canvas centre (y up).
    Ref<SceneObject> Box(const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr, bool image = true) {
        auto object = scene.CreateObject(name, parent != nullptr ? parent : canvasObject.Get());
        auto rect = object->AddComponent<UiRect>();
        rect->anchoredPosition = at;
        rect->sizeDelta = size;
        if (image) {
            object->AddComponent<Image>();
        }
        return object;
    }

    // The screen pixel of a canvas point given from the canvas centre, y up.
    static Vec2 OnScreen(Vec2 fromCentre) { return {540.0f + fromCentre.x, 960.0f - fromCentre.y}; }

    Scene scene;
    Tweens tweens{scene};
    EventSystem events{scene};
    FrameLoop loop{scene};
    double now = 0.0;
    Ref<SceneObject> canvasObject;
    Ref<Canvas> canvas;
};

}  // namespace inkloop::platform::test
