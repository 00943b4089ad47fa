#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace inkloop::platform {

// Makes no sound. Clips are still decoded (through SDL_mixer on SDL's dummy
// driver, which needs no sound card) so that their durations are the real ones
// and a headless run keeps the same play states as a window run.
class SilentAudioBackend final : public AudioBackend {
public:
    SilentAudioBackend();
    ~SilentAudioBackend() override;

    [[nodiscard]] bool IsSilent() const override { return true; }
    [[nodiscard]] std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file, std::string name) override;
    int StartVoice(const AudioClip& clip, bool loop, float volume) override { return ++lastVoice; }
    void PauseVoice(int voice) override {}
    void ResumeVoice(int voice) override {}
    void StopVoice(int voice) override {}
    void SetVoiceVolume(int voice, float volume) override {}

private:
    bool decoderOpen = false;
    int lastVoice = 0;
};

}  // namespace inkloop::platform
