#include "platform/audio/SilentAudioBackend.h"

#include "platform/audio/MixerDevice.h"
#include "platform/core/Log.h"

namespace inkloop::platform {

SilentAudioBackend::SilentAudioBackend() {
    std::string error;
    decoderOpen = MixerDevice::Acquire(true, error);
    if (!decoderOpen) {
        Log::Warning("audio: no decoder (" + error + "); every sound clip is missing");
    }
}

SilentAudioBackend::~SilentAudioBackend() {
    if (decoderOpen) {
        MixerDevice::Release();
    }
}

std::shared_ptr<AudioClip> SilentAudioBackend::LoadClip(const std::filesystem::path& file, std::string name) {
    if (!decoderOpen) {
        return nullptr;
    }
    return MixerDevice::Decode(file, std::move(name));
}

}  // namespace inkloop::platform
