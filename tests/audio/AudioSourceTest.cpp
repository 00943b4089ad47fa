/*
 * Drives an AudioSource frame by frame on a virtual clock and checks its states: playing, paused,
 * looping, stopped and one-shots. Each test runs once per backend, because the states must follow
 * game time and not the sound card. The scene ticks the AudioSystem through the FrameLoop, so a
 * clip ends only when RunFrames moves the clock.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "AudioTestFolder.h"
#include "TestWav.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

using namespace inkloop::platform;
using inkloop::test::WriteWav;

namespace {

// A scene on the virtual clock with one source and a 0.1 s clip (6 frames).
class AudioSourceStates : public inkloop::test::AudioTestFolder,
                          public testing::WithParamInterface<AudioBackendKind> {
protected:
    void SetUp() override {
        AudioTestFolder::SetUp();
        audio = std::make_unique<AudioSystem>(GetParam());
        scene.AddSystem(*audio);
        WriteWav(folder / "tenth.wav", 4410);
        WriteWav(folder / "fifth.wav", 8820);
        tenth = audio->LoadClip(folder / "tenth.wav");
        fifth = audio->LoadClip(folder / "fifth.wav");
        ASSERT_TRUE(tenth && fifth);
        source = scene.CreateObject("speaker")->AddComponent<AudioSource>();
        source->SetClip(tenth);
    }
    // The order matters: the sources go while their system still exists, and the system leaves the
    // scene before it is destroyed. The base class then deletes the files.
    void TearDown() override {
        scene.Clear();
        scene.RemoveSystem(*audio);
        audio.reset();
        AudioTestFolder::TearDown();
    }
    // The time is worked out from the frame number and not summed up, so it carries no growing
    // rounding error. The counter goes on across calls within a test.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            loop.RunFrame(1.0f / 60.0f, frame / 60.0);
        }
    }

    Scene scene;
    FrameLoop loop{scene};
    long frame = 0;
    std::unique_ptr<AudioSystem> audio;
    std::shared_ptr<AudioClip> tenth;
    std::shared_ptr<AudioClip> fifth;
    Ref<AudioSource> source;
};

TEST_P(AudioSourceStates, ClipStopsAfterItsDurationOfGameTime) {
    EXPECT_DOUBLE_EQ(tenth->Duration(), 0.1);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackTime(), 5.0 / 60.0, 1e-9);
    RunFrames(1);  // 6 / 60 = 0.1 s
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackTime(), 0.0);
}

TEST_P(AudioSourceStates, LoopKeepsPlayingAndWraps) {
    source->loop = true;
    source->Play();
    source->loop = false;  // read at the start: this pass still loops
    RunFrames(27);
    EXPECT_TRUE(source->IsPlaying());
    // 27 frames are 0.45 s. Four full passes of 0.1 s are taken off, which leaves 0.05 s into the
    // fifth.
    EXPECT_NEAR(source->PlaybackTime(), 27.0 / 60.0 - 0.4, 1e-9);
}

TEST_P(AudioSourceStates, PauseHoldsThePlaceAndPlayResumesIt) {
    source->Play();
    RunFrames(3);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Thirty frames are five times the clip's length, so a pause that let the clock run on would
    // be noticed.
    RunFrames(30);
    EXPECT_NEAR(source->PlaybackTime(), 3.0 / 60.0, 1e-9);
    source->Play();  // resumes: three frames are left
    RunFrames(2);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();  // not paused: nothing
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceStates, PlayWhilePlayingRestartsAndAnotherClipStops) {
    source->Play();
    RunFrames(4);
    source->Play();
    EXPECT_EQ(source->PlaybackTime(), 0.0);
    RunFrames(5);
    EXPECT_TRUE(source->IsPlaying());
    // Changing the clip stops playback and does not carry on with the new one; Play has to be
    // called again. The new clip lasts 0.2 s, which is 12 frames.
    source->SetClip(fifth);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    RunFrames(11);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceStates, DisablingStopsAndPlayOnEnableStarts) {
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // The call is dropped, not remembered. Playback after enabling comes from playOnEnable alone.
    source->Play();  // a disabled source does not play
    EXPECT_FALSE(source->IsPlaying());
    source->playOnEnable = true;
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(6);
    EXPECT_FALSE(source->IsPlaying());
}

// One-shots are counted apart from the main clip, so IsPlaying stays false while only a one-shot
// sounds.
TEST_P(AudioSourceStates, OneShotsPlayBesideTheClipAndStopEndsThem) {
    source->PlayOneShot(tenth);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    source->Play();
    source->PlayOneShot(fifth, 0.5f);
    // After 6 frames the 0.1 s one-shot is over and the 0.2 s one is halfway. After 12 both are
    // done.
    RunFrames(6);
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    RunFrames(6);
    EXPECT_EQ(source->OneShotsPlaying(), 0);

    source->loop = true;
    source->Play();
    source->PlayOneShot(fifth);
    // Stop ends the looping clip and its one-shots together.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotsPlaying(), 0);
}

TEST_P(AudioSourceStates, SourcesOutlivingTheSystemFallSilent) {
    source->loop = true;
    source->Play();
    // Takes the system away while a source is still looping. The source must notice this and not
    // reach for a voice that has gone.
    scene.RemoveSystem(*audio);
    audio.reset();
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();  // harmless
    scene.Clear();
    // TearDown removes and destroys a system, so a new one has to be in place by then.
    audio = std::make_unique<AudioSystem>(AudioBackendKind::Silent);
    scene.AddSystem(*audio);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceStates,
                         testing::Values(AudioBackendKind::Silent, AudioBackendKind::Mixer),
                         [](const auto& info) { return info.param == AudioBackendKind::Silent ? "Silent" : "Mixer"; });

}  // namespace
