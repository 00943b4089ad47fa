#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop::platform {
class AudioSource;
}

namespace inkloop {

// Plays the background music on the object's first audio source and one sound
// effect at a time on its second; clips are found by name in "Audios".
class AudioManager final : public platform::Behaviour {
public:
    // The instance created last, no search.
    [[nodiscard]] static AudioManager* Instance();

    static void DeclareFields(platform::FieldSet<AudioManager>&) {}

    void PlayBGMusic(const std::string& name);
    void StopBGMusic();
    void PauseBGMusic();
    void PlayAudioEffect(const std::string& name, bool loop);
    void StopAudioEffect();

    [[nodiscard]] platform::Ref<platform::AudioSource> BgMusic() const { return bgMusic; }
    [[nodiscard]] platform::Ref<platform::AudioSource> AudioEffect() const { return audioEffect; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void LoadAudio();
    void InitAudioSrc();

    static inline AudioManager* instance = nullptr;
    platform::AudioLibrary soundDic;
    std::vector<platform::Ref<platform::AudioSource>> audioSources;
    platform::Ref<platform::AudioSource> bgMusic;
    platform::Ref<platform::AudioSource> audioEffect;
};

}  // namespace inkloop
