#include "platform/audio/SilentAudioBackend.h"

#include <sndfile.h>

#include "platform/core/Log.h"

namespace inkloop::platform {

std::shared_ptr<AudioClip> SilentAudioBackend::LoadClip(const std::filesystem::path& file, std::string name) {
    // Only the header is read: the frame count and the rate give the duration.
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        Log::Warning("cannot decode sound " + file.string() + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    sf_close(sound);
    if (info.samplerate <= 0 || info.frames < 0) {
        Log::Warning("cannot decode sound " + file.string() + ": no sample rate or length");
        return nullptr;
    }
    const double duration = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    return std::make_shared<AudioClip>(std::move(name), duration);
}

}  // namespace inkloop::platform
