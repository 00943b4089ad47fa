/*
 * Checks the AudioSystem's two backends: decoding and durations on both, real SDL_mixer channels
 * on one, and the fallback to silence when no device opens. SDL_mixer's own channel counts are
 * read to see what the system did behind an AudioSource. Files are written into the fixture's
 * folder, whose SetUp also selects the dummy audio driver again for each test.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>

#include "AudioTestFolder.h"
#include "TestWav.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace inkloop::platform;
using inkloop::test::WriteWav;

namespace {

class AudioSystemTest : public inkloop::test::AudioTestFolder {};

TEST_F(AudioSystemTest, DecodesDurationsOnEitherBackend) {
    WriteWav(folder / "Blip.wav", 11025);        // 0.25 s at the mixer's rate
    WriteWav(folder / "Slow.wav", 2205, 22050);  // 0.1 s, resampled on load
    for (AudioBackendKind kind : {AudioBackendKind::Silent, AudioBackendKind::Mixer}) {
        // Built inside the loop, so the first backend is closed before the second one opens.
        AudioSystem audio(kind);
        EXPECT_EQ(audio.IsSilent(), kind == AudioBackendKind::Silent);
        auto blip = audio.LoadClip(folder / "Blip.wav");
        auto slow = audio.LoadClip(folder / "Slow.wav");
        ASSERT_TRUE(blip && slow);
        EXPECT_EQ(blip->Name(), "Blip");
        EXPECT_DOUBLE_EQ(blip->Duration(), 0.25);
        // Changing the rate from 22050 to 44100 Hz may add or drop a few samples, so this duration
        // gets a tolerance while the other is exact.
        EXPECT_NEAR(slow->Duration(), 0.1, 1e-3);
    }
}

// A headless run neither waits for a device to open nor to close.
TEST_F(AudioSystemTest, SilentBackendOpensNoSoundDevice) {
    WriteWav(folder / "Blip.wav", 4410);
    AudioSystem audio(AudioBackendKind::Silent);
    auto clip = audio.LoadClip(folder / "Blip.wav");
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->Duration(), 0.1);
    // The clip was decoded all the same, so decoding must not depend on SDL's audio subsystem
    // being started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioSystemTest, MixerPlaysAVoiceAndHaltsItWhenTheClipIsOver) {
    WriteWav(folder / "Long.wav", 44100 * 5);  // longer than the test: only our clock ends it
    Scene scene;
    FrameLoop loop(scene);
    AudioSystem audio(AudioBackendKind::Mixer);
    ASSERT_FALSE(audio.IsSilent());
    scene.AddSystem(audio);
    auto source = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    source->SetClip(audio.LoadClip(folder / "Long.wav"));
    source->Play();
    // Channel -1 asks SDL_mixer for a count over all channels. A paused channel still counts as
    // playing there, so pausing is checked with Mix_Paused.
    EXPECT_EQ(Mix_Playing(-1), 1);
    source->Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    source->UnPause();
    EXPECT_EQ(Mix_Paused(-1), 0);
    source->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);

    // On the game clock the 5 s clip is over after 300 frames, whatever the
    // sound card did meanwhile, and its channel is halted.
    source->Play();
    // 300 / 60 is 5 s, the clip's full length. The loop takes far less real time, so the mixer
    // alone would still be playing.
    for (int frame = 1; frame <= 300; ++frame) {
        loop.RunFrame(1.0f / 60.0f, frame / 60.0);
    }
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
    scene.Clear();
    scene.RemoveSystem(audio);
}

TEST_F(AudioSystemTest, NoSoundDeviceFallsBackToSilentWithOneLogLine) {
    // Names a driver SDL does not have, so opening the device fails on any machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WriteWav(folder / "Blip.wav", 4410);
    LogCapture log;
    AudioSystem audio(AudioBackendKind::Mixer);
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("playing silently")) << log.Text();
    auto clip = audio.LoadClip(folder / "Blip.wav");  // still decoded, for its duration
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->Duration(), 0.1);
}

TEST_F(AudioSystemTest, UndecodableFileIsNullWithALogLine) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is loaded.
    std::ofstream(folder / "Noise.wav") << "not a sound";
    AudioSystem audio(AudioBackendKind::Silent);
    LogCapture log;
    EXPECT_FALSE(audio.LoadClip(folder / "Noise.wav"));
    EXPECT_FALSE(audio.LoadClip(folder / "Missing.wav"));
    // One line for the file that does not decode and one for the file that is not there.
    EXPECT_EQ(log.Lines(), 2);
}

}  // namespace
