#include "platform/audio/MixerLibrary.h"

#include <dlfcn.h>

namespace inkloop::platform {

namespace {

// The soname of the SDL_mixer 2 that the headers we build with belong to.
constexpr const char* LIBRARY = "libSDL2_mixer-2.0.so.0";

template <class Function>
bool Find(void* handle, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr) {
        error = std::string(LIBRARY) + " has no " + name;
    }
    return function != nullptr;
}

bool Bind(void* handle, MixerLibrary& mix, std::string& error) {
    return Find(handle, "Mix_Init", mix.Init, error) && Find(handle, "Mix_Quit", mix.Quit, error) &&
           Find(handle, "Mix_OpenAudio", mix.OpenAudio, error) &&
           Find(handle, "Mix_CloseAudio", mix.CloseAudio, error) &&
           Find(handle, "Mix_AllocateChannels", mix.AllocateChannels, error) &&
           Find(handle, "Mix_QuerySpec", mix.QuerySpec, error) &&
           Find(handle, "Mix_LoadWAV_RW", mix.LoadWAV_RW, error) &&
           Find(handle, "Mix_FreeChunk", mix.FreeChunk, error) &&
           Find(handle, "Mix_PlayChannel", mix.PlayChannel, error) && Find(handle, "Mix_Volume", mix.Volume, error) &&
           Find(handle, "Mix_Pause", mix.Pause, error) && Find(handle, "Mix_Resume", mix.Resume, error) &&
           Find(handle, "Mix_HaltChannel", mix.HaltChannel, error);
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string& error) {
    static MixerLibrary library;
    static bool loaded = false;
    if (loaded) {
        return &library;
    }
    // Never closed: SDL_mixer's decoders keep threads and global state of their own.
    void* handle = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : std::string("cannot load ") + LIBRARY;
        return nullptr;
    }
    if (!Bind(handle, library, error)) {
        return nullptr;
    }
    loaded = true;
    return &library;
}

}  // namespace inkloop::platform
