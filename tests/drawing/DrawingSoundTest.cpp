// What the player hears while drawing and winning, read from the audio
// sources' state (the headless run plays the shipped clips on the silent
// backend, which keeps their real durations).
#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "platform/audio/AudioSource.h"
#include "world/Player.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

std::string PlayingClip(const Ref<AudioSource>& source) {
    return source && source->IsPlaying() && source->Clip() ? source->Clip()->Name() : "";
}

}  // namespace

class DrawingSoundTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        WriteLevel(2, {});
        ASSERT_NO_FATAL_FAILURE(Start(2));
        ASSERT_NE(AudioManager::Instance(), nullptr);
        GameGlobalStatic::soundOn = true;  // as the interface sets it from the stored setting
    }
    Ref<AudioSource> Effect() { return AudioManager::Instance()->AudioEffect(); }
};

TEST_F(DrawingSoundTest, TheShippedClipsDecodeWithTheirLengths) {
    // The music source takes a clip only by name from "Audios"; its length
    // shows the Ogg file was decoded, not just found.
    AudioManager& audio = *AudioManager::Instance();
    audio.PlayBGMusic(std::string(Constants::BG_MUSIC));
    ASSERT_TRUE(audio.BgMusic()->Clip());
    EXPECT_NEAR(audio.BgMusic()->Clip()->Duration(), 17.14, 0.05);
    EXPECT_TRUE(audio.BgMusic()->IsPlaying());
    session->RunSeconds(18.0);
    EXPECT_TRUE(audio.BgMusic()->IsPlaying()) << "the music loops";
    for (const auto name : {Constants::BUTTON_TAP_AUDIO, Constants::PENCIL_DRAWING, Constants::WIN_CHEERS}) {
        audio.StopAudioEffect();
        audio.PlayAudioEffect(std::string(name), false);
        EXPECT_EQ(PlayingClip(Effect()), name);
        ASSERT_TRUE(Effect()->Clip());
        EXPECT_GT(Effect()->Clip()->Duration(), 0.03) << name;
        EXPECT_LT(Effect()->Clip()->Duration(), 3.0) << name;
    }
}

TEST_F(DrawingSoundTest, ThePencilLoopsWhileAStrokeIsDrawnAndStopsWhenItIsReleased) {
    EXPECT_EQ(PlayingClip(Effect()), "");
    // A slow stroke of about 4 s: longer than the 2 s pencil clip, so only a loop keeps it going.
    Play(Polyline({{-4.0f, 2.0f}, {4.0f, 2.0f}}, 200.0));
    RunReplayUntil(3.5);
    EXPECT_TRUE(Factory()->hasTouched);
    EXPECT_EQ(PlayingClip(Effect()), Constants::PENCIL_DRAWING);
    RunReplay();
    EXPECT_FALSE(Factory()->hasTouched);
    EXPECT_EQ(PlayingClip(Effect()), "");
}

TEST_F(DrawingSoundTest, WithSoundOffAStrokeIsSilent) {
    GameGlobalStatic::soundOn = false;
    Play(Polyline({{-2.0f, 2.0f}, {2.0f, 2.0f}}, 400.0));
    RunReplayUntil(0.3);
    EXPECT_TRUE(Factory()->hasTouched);
    EXPECT_EQ(PlayingClip(Effect()), "");
}

TEST_F(DrawingSoundTest, TheWinEffectsCheer) {
    Play(Polyline({{-2.0f, 2.0f}, {0.0f, 2.0f}}));
    RunReplay();
    ASSERT_EQ(PlayingClip(Effect()), "") << "the stroke's sound ended with it";
    ASSERT_TRUE(Factory()->player);
    Factory()->player->StartRoutine(Factory()->DoWinFx());
    session->RunSeconds(0.5);
    EXPECT_EQ(PlayingClip(Effect()), Constants::WIN_CHEERS);
    session->RunSeconds(3.0);
    EXPECT_EQ(PlayingClip(Effect()), "") << "the cheer plays once";
}
