#include "platform/audio/SilentAudioBackend.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <optional>

#include "platform/core/Log.h"

namespace inkloop::platform {

namespace {

// An Ogg Vorbis file's length from its headers and its last page, with no
// decoder set up; none when the file is not Ogg Vorbis.
std::optional<double> VorbisSeconds(const std::filesystem::path& file) {
    OggVorbis_File vorbis;
    if (ov_fopen(file.c_str(), &vorbis) != 0) {
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    std::optional<double> seconds;
    if (info != nullptr && info->rate > 0 && frames >= 0) {
        seconds = static_cast<double>(frames) / static_cast<double>(info->rate);
    }
    ov_clear(&vorbis);
    return seconds;
}

// A WAV file's length, read by SDL's own WAV reader (it needs no audio device).
std::optional<double> WavSeconds(const std::filesystem::path& file) {
    SDL_AudioSpec sampleFormat{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(file.c_str(), &sampleFormat, &samples, &bytes) == nullptr) {
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    const double bytesPerSecond = static_cast<double>(sampleFormat.freq) * sampleFormat.channels *
                                  (SDL_AUDIO_BITSIZE(sampleFormat.format) / 8);
    return bytesPerSecond > 0.0 ? std::optional<double>(bytes / bytesPerSecond) : std::nullopt;
}

}  // namespace

std::shared_ptr<AudioClip> SilentAudioBackend::LoadClip(const std::filesystem::path& file, std::string name) {
    // By content, as the mixer decodes: an OGG may be named .wav and the other way round.
    std::optional<double> seconds = VorbisSeconds(file);
    if (!seconds) {
        seconds = WavSeconds(file);
    }
    if (!seconds) {
        Log::Warning("cannot decode sound " + file.string() + ": neither Ogg Vorbis nor WAV");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), *seconds);
}

}  // namespace inkloop::platform
