#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MixerDevice.h"

namespace inkloop::platform {

// Plays through SDL_mixer, one mixer channel a voice.
class MixerAudioBackend final : public AudioBackend {
public:
    // Null, with the reason in error, when no sound device opens.
    [[nodiscard]] static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    [[nodiscard]] bool IsSilent() const override { return false; }
    [[nodiscard]] std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file, std::string name) override;
    int StartVoice(const AudioClip& clip, bool loop, float volume) override;
    void PauseVoice(int voice) override;
    void ResumeVoice(int voice) override;
    void StopVoice(int voice) override;
    void SetVoiceVolume(int voice, float volume) override;

private:
    MixerAudioBackend() = default;
    // The channel still playing this voice, or -1 when it ended and the
    // channel may already carry another voice.
    [[nodiscard]] int ChannelOf(int voice) const;

    // Voices are numbered voice = serial * CHANNELS + channel; a channel
    // remembers the voice it carries.
    std::array<int, MixerDevice::CHANNELS> channelVoice{};
    int serial = 0;
};

}  // namespace inkloop::platform
