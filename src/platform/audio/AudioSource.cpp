/*
 * Computes play state from the scene clock and mirrors it to voices on the AudioSystem's backend.
 * The first Play or PlayOneShot registers the source with the system, which from then on calls
 * Advance each frame to end what has run out and pass on volume changes. Disabling or destroying
 * the source stops its voices and then unregisters it; if the system goes first, it calls Detach
 * instead. The clock decides when a sound is over, whatever the device reports.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/content/FieldSet.h"
#include "platform/core/Scene.h"

namespace inkloop::platform {

namespace {
// The clock is a sum or product of frame periods: a clip is over at the first
// frame at or after its end, give or take this rounding.
constexpr double END_SLACK = 1e-6;
}  // namespace

void AudioSource::DeclareFields(FieldSet<AudioSource>& fields) {
    fields.Add("loop", &AudioSource::loop);
    fields.Add("playOnEnable", &AudioSource::playOnEnable);
    fields.Add("volume", &AudioSource::volume);
}

double AudioSource::Now() const { return GetScene().GetTime().RealTimeSinceStartup(); }

double AudioSource::Elapsed() const {
    // If 2 s were played before a pause and the clip resumed at clock 10, then at clock 11.5 this
    // gives 2 + 1.5 = 3.5 s. Outside Playing the clock is left out, so a paused position stands
    // still.
    return state == State::Playing ? playedBefore + (Now() - resumedAt) : playedBefore;
}

AudioSystem* AudioSource::System() {
    // Looked up on first use and again after OnDisable has cleared it, so a source that never
    // makes a sound is never in the system's list.
    if (system == nullptr) {
        system = GetScene().GetSystem<AudioSystem>();
        assert(system != nullptr && "a scene with audio sources needs an AudioSystem");
        if (system != nullptr) {
            system->Register(*this);
        }
    }
    return system;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    if (newClip != clip) {
        StopClip();
        clip = std::move(newClip);
    }
}

void AudioSource::Play() {
    // System() is tested last because it registers the source, which should not happen without a
    // clip or while disabled.
    if (!clip || !IsActiveAndEnabled() || System() == nullptr) {
        return;
    }
    if (state == State::Paused) {
        UnPause();
        return;
    }
    if (state == State::Playing) {
        // The old voice has to be stopped before its number is overwritten below, or nothing could
        // stop or pause it any more.
        system->Backend().StopVoice(voice);
    }
    state = State::Playing;
    playedBefore = 0.0;
    resumedAt = Now();
    voiceVolume = volume;
    looping = loop;
    voice = system->Backend().StartVoice(*clip, looping, volume);
}

void AudioSource::Pause() {
    if (state != State::Playing) {
        return;
    }
    // Must come before the state change, since Elapsed() counts the running span only while
    // Playing.
    playedBefore = Elapsed();
    state = State::Paused;
    if (system != nullptr) {
        system->Backend().PauseVoice(voice);
    }
}

void AudioSource::UnPause() {
    if (state != State::Paused || system == nullptr) {
        return;
    }
    state = State::Playing;
    // A new span starts here, so the time spent paused is not counted.
    resumedAt = Now();
    system->Backend().ResumeVoice(voice);
}

void AudioSource::Stop() {
    StopClip();
    if (system != nullptr) {
        for (const OneShot& shot : oneShots) {
            system->Backend().StopVoice(shot.voice);
        }
    }
    oneShots.clear();
}

void AudioSource::StopClip() {
    if (system != nullptr) {
        system->Backend().StopVoice(voice);
    }
    state = State::Stopped;
    playedBefore = 0.0;
    voice = AudioBackend::NO_VOICE;
}

bool AudioSource::IsPlaying() const {
    // Read between two system passes, a clip that has run out is over already.
    return state == State::Playing && clip && (looping || Elapsed() < clip->Duration() - END_SLACK);
}

double AudioSource::PlaybackTime() const {
    if (state == State::Stopped || !clip) {
        return 0.0;
    }
    const double elapsed = Elapsed();
    // Five seconds into a looping 2 s clip reads as 1 s. A clip of zero length skips this branch,
    // as fmod by zero gives NaN.
    if (looping && clip->Duration() > 0.0) {
        return std::fmod(elapsed, clip->Duration());
    }
    return std::min(elapsed, clip->Duration());
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled() || System() == nullptr) {
        return;
    }
    OneShot shot;
    shot.clip = std::move(oneShot);
    shot.startedAt = Now();
    shot.volumeScale = volumeScale;
    // The shot is kept even if the backend returns NO_VOICE, so OneShotsPlaying() gives the same
    // count with or without a free channel.
    shot.voice = system->Backend().StartVoice(*shot.clip, false, volume * volumeScale);
    oneShots.push_back(std::move(shot));
}

int AudioSource::OneShotsPlaying() const {
    const double now = Now();
    // Counts by the clock rather than by list size, because a finished shot stays listed until the
    // next Advance.
    return static_cast<int>(std::count_if(oneShots.begin(), oneShots.end(), [&](const OneShot& shot) {
        return now - shot.startedAt < shot.clip->Duration() - END_SLACK;
    }));
}

void AudioSource::Advance() {
    AudioBackend& backend = system->Backend();
    // The clip cannot be null while Playing: Play requires one, and SetClip stops the old clip
    // before replacing it.
    if (state == State::Playing && !looping && Elapsed() >= clip->Duration() - END_SLACK) {
        StopClip();
    }
    const double now = Now();
    std::erase_if(oneShots, [&](const OneShot& shot) {
        const bool over = now - shot.startedAt >= shot.clip->Duration() - END_SLACK;
        if (over) {
            backend.StopVoice(shot.voice);
        }
        return over;
    });
    if (volume != voiceVolume) {
        voiceVolume = volume;
        backend.SetVoiceVolume(voice, volume);
        // Shots keep their own scale: source volume 0.5 with scale 0.4 gives 0.2.
        for (const OneShot& shot : oneShots) {
            backend.SetVoiceVolume(shot.voice, volume * shot.volumeScale);
        }
    }
}

// Runs while the system's destructor walks its source list, so it must not call Unregister, which
// would change that list.
void AudioSource::Detach() {
    system = nullptr;
    state = State::Stopped;
    playedBefore = 0.0;
    voice = AudioBackend::NO_VOICE;
    oneShots.clear();
}

void AudioSource::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

void AudioSource::OnDisable() {
    // Stop needs the system pointer to reach the voices, so it comes before the pointer is
    // cleared.
    Stop();
    if (system != nullptr) {
        system->Unregister(*this);
        system = nullptr;
    }
}

void AudioSource::OnDestroy() {
    if (system != nullptr) {
        Stop();
        system->Unregister(*this);
        system = nullptr;
    }
}

}  // namespace inkloop::platform
