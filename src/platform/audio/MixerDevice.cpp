#include "platform/audio/MixerDevice.h"

#include <SDL.h>

#include <cassert>

#include "platform/audio/MixerLibrary.h"
#include "platform/core/Log.h"

namespace inkloop::platform {

namespace {
int users = 0;
const MixerLibrary* mix = nullptr;
}  // namespace

const MixerLibrary& MixerDevice::Mix() {
    assert(users > 0 && mix != nullptr);
    return *mix;
}

bool MixerDevice::Acquire(std::string& error) {
    if (users > 0) {
        ++users;
        return true;
    }
    mix = MixerLibrary::Load(error);
    if (mix == nullptr) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    mix->Init(MIX_INIT_OGG);
    if (mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix->AllocateChannels(CHANNELS);
    // SDL_mixer marks a paused channel with SDL_GetTicks() and reads 0 as "not
    // paused", so a pause in the first millisecond of SDL's clock (a process that
    // opens only the sound) would be lost. Let the clock leave 0 first.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    users = 1;
    return true;
}

void MixerDevice::Release() {
    assert(users > 0);
    if (--users > 0) {
        return;
    }
    mix->HaltChannel(-1);
    mix->CloseAudio();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        // Nobody else uses SDL: free its hints and this thread's error text too.
        SDL_Quit();
    }
}

std::shared_ptr<AudioClip> MixerDevice::Decode(const std::filesystem::path& file, std::string name) {
    assert(users > 0);
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) {
        Log::Warning("cannot read sound " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    // We close the stream ourselves: SDL_mixer 2.6 leaks it when the format is unknown.
    Mix_Chunk* chunk = mix->LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    if (chunk == nullptr) {
        Log::Warning("cannot decode sound " + file.string() + ": " + Mix_GetError());
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    mix->QuerySpec(&frequency, &format, &channels);
    // The chunk holds the device's format: bytes / (rate x channels x sample size).
    const double bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const double duration = bytesPerSecond > 0.0 ? chunk->alen / bytesPerSecond : 0.0;
    return std::make_shared<AudioClip>(std::move(name), duration,
                                       std::shared_ptr<void>(chunk, [freeChunk = mix->FreeChunk](void* c) { freeChunk(static_cast<Mix_Chunk*>(c)); }));
}

}  // namespace inkloop::platform
