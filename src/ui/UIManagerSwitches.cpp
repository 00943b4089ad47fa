// The three settings switches: laid out from the stored settings at start-up,
// animated and stored on every toggle. A switch is a knob (the UiRect held in
// musicCheckRT, soundCheckRT or vibrationCheckRT) and its parent, the track,
// whose image colour shows the state; off mirrors the knob about the track's
// centre line.
#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Haptics.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "ui/NimboAnalytics.h"
#include "ui/UIManager.h"

namespace inkloop {

using platform::Color;
using platform::Ref;
using platform::UiRect;
using platform::Vec2;

namespace {
Ref<platform::Image> TrackImage(const Ref<UiRect>& knob) {
    if (!knob) {
        return {};
    }
    platform::SceneObject* track = knob->GetObject().Parent();
    return track != nullptr ? track->GetComponent<platform::Image>() : Ref<platform::Image>();
}

Vec2 Mirrored(Vec2 position) { return {-position.x, position.y}; }
}  // namespace

UIManager::Switch UIManager::MusicSwitch() {
    return {musicCheckRT, &GameGlobalStatic::musicOn, Constants::MUSIC_ON, "open_music", "close_music", musicOnPosition};
}

UIManager::Switch UIManager::SoundSwitch() {
    return {soundCheckRT, &GameGlobalStatic::soundOn, Constants::SOUND_ON, "open_sound", "close_sound", soundOnPosition};
}

UIManager::Switch UIManager::VibrationSwitch() {
    return {vibrationCheckRT, &GameGlobalStatic::vibrationOn, Constants::VIBRATION_ON, "open_vibration",
            "close_vibration", vibrationOnPosition};
}

void UIManager::RememberSwitchLayouts() {
    // The scene holds every switch in its on layout.
    musicOnPosition = musicCheckRT ? musicCheckRT->anchoredPosition : Vec2{};
    soundOnPosition = soundCheckRT ? soundCheckRT->anchoredPosition : Vec2{};
    vibrationOnPosition = vibrationCheckRT ? vibrationCheckRT->anchoredPosition : Vec2{};
    // The test switch alone is held in its off layout.
    testOnPosition = testCheckRT ? Mirrored(testCheckRT->anchoredPosition) : Vec2{};
}

void UIManager::LayOutOff(const Ref<UiRect>& knob) {
    if (!knob) {
        return;
    }
    knob->anchoredPosition = Mirrored(knob->anchoredPosition);
    SetTrackColor(knob, checkBoxCloseColor);
}

void UIManager::SetTrackColor(const Ref<UiRect>& knob, Color color) {
    if (auto track = TrackImage(knob)) {
        track->SetColor(color);
    }
}

void UIManager::SetKnobPosition(const Ref<UiRect>& knob, Vec2 position) {
    if (knob) {
        knob->anchoredPosition = position;
    }
}

bool UIManager::ToggleSwitch(const Switch& sw, void (UIManager::*colorStep)(Color), void (UIManager::*knobStep)(Vec2)) {
    platform::Tweens* tweens = GetScene().GetSystem<platform::Tweens>();
    Ref<platform::Image> track = TrackImage(sw.knob);
    if (tweens != nullptr && track && sw.knob) {
        // A tap during the animation turns it round from where it is now; the
        // knob heads for the new state's own place, never for a mirror of a
        // point half way, so the switch cannot end up stranded in the middle.
        tweens->StopAll(track->GetObject());
        tweens->StopAll(sw.knob->GetObject());
        platform::TweenOptions options;
        options.ease = platform::Ease::Linear;
        options.unscaledTime = true;
        auto self = SelfRef<UIManager>();
        const Color toColor = *sw.flag ? checkBoxCloseColor : checkBoxOpenColor;
        tweens->Value(track->ObjectRef(), track->Color(), toColor, checkBoxAnimDuration,
                      [self, colorStep](Color c) {
                          if (self) {
                              (self.Get()->*colorStep)(c);
                          }
                      },
                      options);
        const Vec2 toPosition = *sw.flag ? Mirrored(sw.onPosition) : sw.onPosition;
        tweens->Value(sw.knob->ObjectRef(), sw.knob->anchoredPosition, toPosition, checkBoxAnimDuration,
                      [self, knobStep](Vec2 p) {
                          if (self) {
                              (self.Get()->*knobStep)(p);
                          }
                      },
                      options);
    }
    *sw.flag = !*sw.flag;
    if (!sw.key.empty()) {
        GameContext::Prefs().SetInt(sw.key, *sw.flag ? 1 : 0);
    }
    return *sw.flag;
}

void UIManager::SendSwitchEvent(const Switch& sw) {
    NimboAnalytics::Custom(std::string(*sw.flag ? sw.onEvent : sw.offEvent));
}

void UIManager::TapMusic() {
    const Switch sw = MusicSwitch();
    const bool on = ToggleSwitch(sw, &UIManager::OnMusicColorUpdate, &UIManager::OnMusicUpdate);
    if (AudioManager* audio = AudioManager::Instance()) {
        if (on) {
            audio->PlayBGMusic(std::string(Constants::BG_MUSIC));
        } else {
            audio->PauseBGMusic();
        }
    }
    SendSwitchEvent(sw);
}

void UIManager::TapSound() {
    // Effects consult the flag when they are played.
    const Switch sw = SoundSwitch();
    ToggleSwitch(sw, &UIManager::OnSoundColorUpdate, &UIManager::OnSoundUpdate);
    SendSwitchEvent(sw);
}

void UIManager::TapVibration() {
    const Switch sw = VibrationSwitch();
    if (ToggleSwitch(sw, &UIManager::OnVibrationColorUpdate, &UIManager::OnVibrationUpdate)) {
        if (platform::Haptics* haptics = GameContext::Haptics()) {
            haptics->Play(platform::HapticPattern::Success);
        }
    }
    SendSwitchEvent(sw);
}

void UIManager::OnMusicColorUpdate(Color color) { SetTrackColor(musicCheckRT, color); }
void UIManager::OnSoundColorUpdate(Color color) { SetTrackColor(soundCheckRT, color); }
void UIManager::OnVibrationColorUpdate(Color color) { SetTrackColor(vibrationCheckRT, color); }
void UIManager::OnMusicUpdate(Vec2 position) { SetKnobPosition(musicCheckRT, position); }
void UIManager::OnSoundUpdate(Vec2 position) { SetKnobPosition(soundCheckRT, position); }
void UIManager::OnVibrationUpdate(Vec2 position) { SetKnobPosition(vibrationCheckRT, position); }

}  // namespace inkloop
