#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineSystem.h"

namespace inkloop::platform {

class AudioSource;

enum class AudioBackendKind { Mixer, Silent };

// The sound device of a scene and the clock of its audio sources. Each frame
// (step 4) it ends the sources whose clip has run out on the game's real-time
// clock, which is virtual in a headless run, and keeps the device's voices in
// step. Register it on the scene before any audio source is enabled; it must
// outlive its registration.
class AudioSystem final : public EngineSystem {
public:
    // Mixer falls back to Silent, with one log line, when no sound device opens.
    explicit AudioSystem(AudioBackendKind kind);
    ~AudioSystem() override;

    [[nodiscard]] bool IsSilent() const { return backend->IsSilent(); }
    // Decodes one file; the clip is named by the file's stem.
    [[nodiscard]] std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file);

    void OnAdvance(float deltaTime, float unscaledDeltaTime) override;

private:
    friend class AudioSource;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    [[nodiscard]] AudioBackend& Backend() { return *backend; }

    std::unique_ptr<AudioBackend> backend;
    std::vector<AudioSource*> sources;
};

}  // namespace inkloop::platform
