/*
 * Checks that the recording haptics log each request in order with its settings, and track
 * separately whether a continuous haptic is running.
 */
#include "platform/services/RecordingHaptics.h"

#include <gtest/gtest.h>

using namespace inkloop::platform;

namespace {

// The coin landing: one continuous haptic from the first coin to the last
// where supported, else one transient a coin.
TEST(RecordingHaptics, RecordsRequestsInOrderWithTheirSettings) {
    RecordingHaptics haptics;
    // The requests go through the base interface, as game code would make them, while the checks
    // read the recorder itself.
    Haptics& device = haptics;
    ContinuousHapticDef def;
    def.duration = 10.0f;
    device.PlayContinuous(def);
    EXPECT_TRUE(haptics.ContinuousRunning());
    device.Play(HapticPattern::Success);
    device.StopContinuous();
    EXPECT_FALSE(haptics.ContinuousRunning());
    device.PlayTransient(0.5f, 0.25f);
    // Start, pattern, stop and transient make four entries, so the transient is at index 3.
    ASSERT_EQ(haptics.calls.size(), 4u);
    EXPECT_EQ(haptics.calls[0].kind, RecordingHaptics::CallKind::ContinuousStart);
    EXPECT_EQ(haptics.calls[0].continuous.duration, 10.0f);
    EXPECT_EQ(haptics.calls[1].pattern, HapticPattern::Success);
    EXPECT_EQ(haptics.calls[3].kind, RecordingHaptics::CallKind::Transient);
    EXPECT_EQ(haptics.calls[3].sharpness, 0.25f);
    EXPECT_FALSE(haptics.calls[3].rumbleGamepads);
    EXPECT_EQ(haptics.Count(RecordingHaptics::CallKind::ContinuousStop), 1);
}

// Without continuous support the request is still logged, but the running state stays false, so a
// test can tell asking from playing.
TEST(RecordingHaptics, UnsupportedDeviceNeverRunsContinuous) {
    RecordingHaptics haptics(false);
    EXPECT_FALSE(haptics.SupportsContinuous());
    haptics.PlayContinuous(ContinuousHapticDef{});
    EXPECT_FALSE(haptics.ContinuousRunning());
    EXPECT_EQ(haptics.Count(RecordingHaptics::CallKind::ContinuousStart), 1);
}

}  // namespace
