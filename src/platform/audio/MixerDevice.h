#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace inkloop::platform {

struct MixerLibrary;

// SDL's audio subsystem with SDL_mixer opened on it, shared by every mixer
// backend of the process: the first user loads SDL_mixer and opens it, the
// last one closes it.
class MixerDevice final {
public:
    static constexpr int CHANNELS = 32;

    // False, with the reason in error, when the device cannot be opened.
    [[nodiscard]] static bool Acquire(std::string& error);
    static void Release();
    // SDL_mixer's calls, while the device is open.
    [[nodiscard]] static const MixerLibrary& Mix();

    // Decodes a file into a clip whose samples are a Mix_Chunk.
    [[nodiscard]] static std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file, std::string name);
};

}  // namespace inkloop::platform
