#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace inkloop::platform {

class AudioSystem;
template <class T>
class FieldSet;

// Plays one clip at a time (plus fire-and-forget one-shots) on the scene's
// AudioSystem. Its state (stopped, playing, paused) and play time follow the
// scene's real-time clock, so a silent headless run and a window run agree: a
// clip that does not loop stops once its duration has passed. Disabling the
// source stops it, as does giving it another clip.
class AudioSource final : public Component {
public:
    bool loop = false;          // read when the clip starts
    bool playOnEnable = false;  // start the clip each time the source is enabled
    float volume = 1.0f;        // 0..1; a change reaches the playing voice within the frame

    static void DeclareFields(FieldSet<AudioSource>& fields);

    void SetClip(std::shared_ptr<AudioClip> newClip);
    [[nodiscard]] const std::shared_ptr<AudioClip>& Clip() const { return clip; }

    // From the start, or from where it was paused. Nothing without a clip or
    // while the source is disabled.
    void Play();
    void Pause();
    // Resumes a paused source; nothing otherwise.
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPaused() const { return state == State::Paused; }
    // Seconds into the clip (wrapped for a loop).
    [[nodiscard]] double PlaybackTime() const;

    // Plays a clip once over whatever plays, without touching the source's own
    // clip or state; Pause does not hold it, Stop ends it.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    [[nodiscard]] int OneShotsPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double startedAt = 0.0;
        float volumeScale = 1.0f;
        int voice = -1;
    };

    [[nodiscard]] double Now() const;
    [[nodiscard]] double Elapsed() const;
    [[nodiscard]] AudioSystem* System();
    void StopClip();
    // Called by the system each frame: ends what has run out, syncs volumes.
    void Advance();
    void Detach();

    std::shared_ptr<AudioClip> clip;
    State state = State::Stopped;
    double playedBefore = 0.0;  // seconds played up to the last pause
    double resumedAt = 0.0;     // real time of the last start or resume
    int voice = -1;
    float voiceVolume = 1.0f;
    bool looping = false;  // the loop flag the clip started with
    std::vector<OneShot> oneShots;
    AudioSystem* system = nullptr;
};

}  // namespace inkloop::platform
