#pragma once

#include <SDL_mixer.h>

#include <string>

namespace inkloop::platform {

// The SDL_mixer calls the mixer backend makes, found in the library when the
// first mixer backend opens rather than at process start. SDL_mixer brings its
// decoders and their own libraries (a dozen shared objects, MIDI synthesis
// included) whose loading alone cost every headless run, which never plays a
// sound, about 8 ms of CPU at start-up.
struct MixerLibrary {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;

    // The library, loaded once and kept for the life of the process; null, with
    // the reason in error, when it or one of its calls cannot be found.
    [[nodiscard]] static const MixerLibrary* Load(std::string& error);
};

}  // namespace inkloop::platform
