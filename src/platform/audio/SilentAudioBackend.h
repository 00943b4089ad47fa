#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace inkloop::platform {

// Makes no sound and opens no device, so a headless run neither waits for one
// to open nor to close. Each clip's length is still read (Ogg Vorbis from its
// headers and last page with libvorbisfile, WAV with SDL's reader) so that a
// headless run keeps the same play states as a window run; a file it cannot
// read is no clip.
class SilentAudioBackend final : public AudioBackend {
public:
    [[nodiscard]] bool IsSilent() const override { return true; }
    [[nodiscard]] std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file, std::string name) override;
    int StartVoice(const AudioClip& clip, bool loop, float volume) override { return ++lastVoice; }
    void PauseVoice(int voice) override {}
    void ResumeVoice(int voice) override {}
    void StopVoice(int voice) override {}
    void SetVoiceVolume(int voice, float volume) override {}

private:
    int lastVoice = 0;
};

}  // namespace inkloop::platform
