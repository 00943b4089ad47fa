#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace inkloop::platform {

// What the audio system asks of a sound device. The play state of every source
// is kept by the system on the game clock, the same for every backend; a
// backend only makes (or does not make) the sound. A voice is one clip playing;
// a voice that has already ended, or was never made, is ignored by every call.
class AudioBackend {
public:
    static constexpr int NO_VOICE = -1;

    virtual ~AudioBackend() = default;

    [[nodiscard]] virtual bool IsSilent() const = 0;
    // Decodes a WAV or OGG file; nullptr (with a log line) when it cannot.
    [[nodiscard]] virtual std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file, std::string name) = 0;

    virtual int StartVoice(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void PauseVoice(int voice) = 0;
    virtual void ResumeVoice(int voice) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual void SetVoiceVolume(int voice, float volume) = 0;
};

}  // namespace inkloop::platform
