/*
 * Owns the sound backend and drives the sources registered with it. The constructor settles the
 * backend once, so it is never null afterwards. Sources are held as plain pointers: each must
 * unregister before it dies, and the destructor detaches those still listed.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Log.h"

namespace inkloop::platform {

AudioSystem::AudioSystem(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Mixer) {
        std::string error;
        backend = MixerAudioBackend::Open(error);
        if (!backend) {
            Log::Warning("audio: no sound device (" + error + "); playing silently");
        }
    }
    if (!backend) {
        backend = std::make_unique<SilentAudioBackend>();
    }
}

AudioSystem::~AudioSystem() {
    // Sources that outlive the system forget it and fall silent.
    for (AudioSource* source : sources) {
        source->Detach();
    }
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::filesystem::path& file) {
    return backend->LoadClip(file, file.stem().string());
}

void AudioSystem::Register(AudioSource& source) {
    // A source listed twice would be advanced twice a frame.
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) {
        sources.push_back(&source);
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    sources.erase(std::remove(sources.begin(), sources.end(), &source), sources.end());
}

void AudioSystem::OnAdvance(float deltaTime, float unscaledDeltaTime) {
    // Advance must not register or unregister sources, as that would invalidate this loop's
    // iterators; ending a clip leaves the list alone.
    for (AudioSource* source : sources) {
        source->Advance();
    }
}

}  // namespace inkloop::platform
