/*
 * Checks how a LocalClock's own scale, its ease and its pause flag combine, using a scene stepped
 * by hand in frames of 1/60 s. A test sets the clock up, runs a number of frames and reads back
 * the stored scale, or changes it with no frame where the effect should be immediate. The last
 * test builds the clock from a template instead of in code.
 */
#include "platform/timectl/LocalClock.h"

#include <gtest/gtest.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/timectl/TimeComponents.h"

using namespace inkloop::platform;

namespace {

struct ClockScene {
    Scene scene;
    FrameLoop loop{scene};
    double now = 0.0;
    Ref<LocalClock> clock = scene.CreateObject("Line")->AddComponent<LocalClock>();

    // The clock total and the frame step grow together, so three calls' worth of frames is 0.05 s
    // on both.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            now += 1.0 / 60.0;
            loop.RunFrame(1.0f / 60.0f, now);
        }
    }
};

}  // namespace

TEST(LocalClock, EasesLinearlyOverUnscaledTime) {
    ClockScene s;
    s.scene.GetTime().SetTimeScale(0.25f);  // the game's slow motion does not slow the ease
    s.clock->EaseLocalTimeScale(0.5f, 0.1f);
    EXPECT_FLOAT_EQ(s.clock->LocalTimeScale(), 1.0f);
    s.Frames(3);  // 0.05 s
    // Half of the 0.1 s ease has run: 1 + (0.5 - 1) * 0.5 = 0.75. Under the 0.25 time scale only
    // 0.0125 s would have passed and the value would still be about 0.94.
    EXPECT_NEAR(s.clock->LocalTimeScale(), 0.75f, 1e-3f);
    EXPECT_TRUE(s.clock->IsEasing());
    s.Frames(3);
    EXPECT_FLOAT_EQ(s.clock->LocalTimeScale(), 0.5f);
    EXPECT_FALSE(s.clock->IsEasing());
}

TEST(LocalClock, AnEaseOverwritesScalesSetWhileItRuns) {
    ClockScene s;
    s.clock->EaseLocalTimeScale(0.5f, 0.1f);
    s.Frames(1);
    s.clock->SetLocalTimeScale(1.0f);
    s.Frames(1);
    // The running ease writes its own value again in the next frame, so the 1.0 set in between is
    // lost.
    EXPECT_LT(s.clock->LocalTimeScale(), 1.0f);
    s.Frames(10);
    EXPECT_FLOAT_EQ(s.clock->LocalTimeScale(), 0.5f);  // the ease ends on its target
    s.clock->SetLocalTimeScale(1.0f);                   // a set after the ease holds
    EXPECT_FLOAT_EQ(s.clock->LocalTimeScale(), 1.0f);
    s.clock->EaseLocalTimeScale(0.2f, 0.0f);             // no time: at once
    EXPECT_FLOAT_EQ(s.clock->LocalTimeScale(), 0.2f);
}

TEST(LocalClock, PauseStopsTheEffectiveScaleOnly) {
    ClockScene s;
    s.clock->SetLocalTimeScale(0.5f);
    s.clock->SetPaused(true);
    EXPECT_FLOAT_EQ(s.clock->EffectiveScale(), 0.0f);
    // Pausing leaves the stored scale alone, which is how 0.5 comes back on resume without being
    // set again.
    EXPECT_FLOAT_EQ(s.clock->LocalTimeScale(), 0.5f);
    s.clock->SetPaused(false);
    EXPECT_FLOAT_EQ(s.clock->EffectiveScale(), 0.5f);
}

TEST(LocalClock, TemplateFields) {
    // Registration comes first so that the component names in the template are known.
    RegisterTimeComponents();
    std::string error;
    auto tmpl = Template::Parse(R"(<object name="Line">
  <component type="LocalClock" localTimeScale="0.5" paused="true"/>
  <component type="TimedBody"/>
</object>)", "Line.xml", error);
    ASSERT_TRUE(tmpl) << error;
    Scene scene;
    auto line = tmpl->Instantiate(scene, nullptr, {}, {}, error);
    ASSERT_TRUE(line) << error;
    auto clock = line->GetComponent<LocalClock>();
    EXPECT_FLOAT_EQ(clock->LocalTimeScale(), 0.5f);
    EXPECT_TRUE(clock->IsPaused());
    EXPECT_NE(ComponentRegistry::Find("TimedBody"), nullptr);
}
