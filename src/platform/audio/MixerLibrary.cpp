/*
 * Opens SDL_mixer at run time and fills one process-wide table of function pointers, through which
 * the mixer code makes its calls. Load hands the table out only when every call was found.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace inkloop::platform {

namespace {

// The chain stops at the first call that is not found and leaves the rest unbound, so a false
// result means the table must not be used.
bool Bind(const SharedLibrary& so, MixerLibrary& mix, std::string& error) {
    return so.Find("Mix_Init", mix.Init, error) && so.Find("Mix_Quit", mix.Quit, error) &&
           so.Find("Mix_OpenAudio", mix.OpenAudio, error) && so.Find("Mix_CloseAudio", mix.CloseAudio, error) &&
           so.Find("Mix_AllocateChannels", mix.AllocateChannels, error) &&
           so.Find("Mix_QuerySpec", mix.QuerySpec, error) && so.Find("Mix_LoadWAV_RW", mix.LoadWAV_RW, error) &&
           so.Find("Mix_FreeChunk", mix.FreeChunk, error) && so.Find("Mix_PlayChannel", mix.PlayChannel, error) &&
           so.Find("Mix_Volume", mix.Volume, error) && so.Find("Mix_Pause", mix.Pause, error) &&
           so.Find("Mix_Resume", mix.Resume, error) && so.Find("Mix_HaltChannel", mix.HaltChannel, error);
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string& error) {
    static MixerLibrary library;
    static bool loaded = false;
    // Only success is remembered: after a failure the next Load tries again.
    if (!loaded) {
        // The soname of the SDL_mixer 2 that the headers we build with belong to.
        SharedLibrary so;
        loaded = so.Open("libSDL2_mixer-2.0.so.0", error) && Bind(so, library, error);
    }
    return loaded ? &library : nullptr;
}

}  // namespace inkloop::platform
