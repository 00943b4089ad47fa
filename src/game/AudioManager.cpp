/*
 * Loads the sound clips and plays music and effects by clip name on two audio sources of its own
 * object. Enabling loads the clips and then picks the sources; before that the play calls find no
 * source and do nothing. The sound switch is consulted for effects, not for music.
 */
#include "game/AudioManager.h"

#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace inkloop {

AudioManager* AudioManager::Instance() {
    // Null also once the object is marked destroyed while the pointer is still set, so callers
    // must test the result.
    return instance != nullptr && !instance->IsDestroyed() ? instance : nullptr;
}

void AudioManager::OnCreate() { instance = this; }

void AudioManager::OnEnable() {
    LoadAudio();
    InitAudioSrc();
}

void AudioManager::OnDestroy() {
    // A newer manager may already have taken the pointer; the old one must not clear it.
    if (instance == this) {
        instance = nullptr;
    }
    audioSources.clear();
    bgMusic.Reset();
    audioEffect.Reset();
}

void AudioManager::LoadAudio() {
    // Starts from an empty library at each enabling, which stays empty without an audio system or
    // a bound game context.
    soundDic = platform::AudioLibrary{};
    if (auto* audio = GetScene().GetSystem<platform::AudioSystem>(); audio != nullptr && GameContext::IsBound()) {
        soundDic.LoadFolder(*audio, GameContext::Resources(), "Audios");
    }
}

void AudioManager::InitAudioSrc() {
    audioSources = GetObject().GetComponents<platform::AudioSource>();
    bgMusic = audioSources.size() > 0 ? audioSources[0] : platform::Ref<platform::AudioSource>();
    audioEffect = audioSources.size() > 1 ? audioSources[1] : platform::Ref<platform::AudioSource>();
    if (bgMusic) {
        bgMusic->playOnEnable = true;
        bgMusic->loop = true;
    }
    if (audioEffect) {
        audioEffect->playOnEnable = false;
        audioEffect->loop = false;
    }
    if (!bgMusic || !audioEffect) {
        platform::Log::Warning("the audio object needs two audio sources: music and effects");
    }
}

void AudioManager::PlayBGMusic(const std::string& name) {
    auto clip = soundDic.Find(name);
    // An unknown name leaves the current music playing.
    if (!clip || !bgMusic) {
        return;
    }
    bgMusic->SetClip(clip);
    bgMusic->Play();
}

void AudioManager::StopBGMusic() {
    if (bgMusic && bgMusic->IsPlaying()) {
        bgMusic->Stop();
    }
}

void AudioManager::PauseBGMusic() {
    if (bgMusic && bgMusic->IsPlaying()) {
        bgMusic->Pause();
    }
}

void AudioManager::PlayAudioEffect(const std::string& name, bool loop) {
    if (!GameGlobalStatic::soundOn || !audioEffect || audioEffect->IsPlaying()) {
        return;  // effects never overlap: a request while one plays is dropped
    }
    auto clip = soundDic.Find(name);
    if (!clip) {
        return;
    }
    // Set on each request, since the source is shared and would otherwise keep the loop setting of
    // the effect before.
    audioEffect->loop = loop;
    audioEffect->SetClip(clip);
    audioEffect->Play();
}

void AudioManager::StopAudioEffect() {
    if (GameGlobalStatic::soundOn && audioEffect && audioEffect->IsPlaying()) {
        audioEffect->Stop();
    }
}

}  // namespace inkloop
