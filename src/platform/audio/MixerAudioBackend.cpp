/*
 * Turns voice numbers into calls on SDL_mixer channels. StartVoice lets the mixer pick a free
 * channel and returns a number holding both a serial and that channel. The other voice calls go
 * through ChannelOf, which turns away numbers whose channel has since been given to a newer voice.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <algorithm>

#include "platform/audio/MixerLibrary.h"

namespace inkloop::platform {

namespace {
// Rounds to the nearest mixer step: 0.7 * 128 + 0.5 = 90.1, which becomes 90. The clamp also
// matters below zero, where Mix_Volume would only query the volume.
int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (!MixerDevice::Acquire(error)) {
        return nullptr;
    }
    auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
    // Zero can be a real voice number on channel 0, so empty channels need NO_VOICE.
    backend->channelVoice.fill(NO_VOICE);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // The device may be shared with other backends, so only this one's voices are halted.
    for (int voice : channelVoice) {
        StopVoice(voice);
    }
    MixerDevice::Release();
}

std::shared_ptr<AudioClip> MixerAudioBackend::LoadClip(const std::filesystem::path& file, std::string name) {
    return MixerDevice::Decode(file, std::move(name));
}

int MixerAudioBackend::StartVoice(const AudioClip& clip, bool loop, float volume) {
    auto* chunk = static_cast<Mix_Chunk*>(clip.Samples());
    if (chunk == nullptr) {
        return NO_VOICE;
    }
    const int channel = MixerDevice::Mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= MixerDevice::CHANNELS) {
        return NO_VOICE;  // every channel busy: this one stays silent
    }
    MixerDevice::Mix().Volume(channel, MixVolume(volume));
    ++serial;
    // Serial 3 on channel 5 gives 3 * 32 + 5 = 101, and 101 % 32 gives back 5. The modulo keeps
    // the result below 32,000,000, well inside an int.
    const int voice = (serial % 1000000) * MixerDevice::CHANNELS + channel;
    channelVoice[channel] = voice;
    return voice;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    if (voice < 0) {
        return -1;
    }
    const int channel = voice % MixerDevice::CHANNELS;
    return channelVoice[channel] == voice ? channel : -1;
}

void MixerAudioBackend::PauseVoice(int voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        MixerDevice::Mix().Pause(channel);
    }
}

void MixerAudioBackend::ResumeVoice(int voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        MixerDevice::Mix().Resume(channel);
    }
}

void MixerAudioBackend::StopVoice(int voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        MixerDevice::Mix().HaltChannel(channel);
        channelVoice[channel] = NO_VOICE;
    }
}

void MixerAudioBackend::SetVoiceVolume(int voice, float volume) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        MixerDevice::Mix().Volume(channel, MixVolume(volume));
    }
}

}  // namespace inkloop::platform
