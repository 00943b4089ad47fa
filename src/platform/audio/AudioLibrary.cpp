/*
 * Fills a map from clip name to decoded clip and answers lookups from it. LoadFolder takes the
 * resource names of a folder, checks which sound extensions each one has, and has the AudioSystem
 * decode one file per name.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"

namespace inkloop::platform {

int AudioLibrary::LoadFolder(AudioSystem& audio, const Resources& resources, std::string_view folder) {
    int loaded = 0;
    std::string previous;
    for (const std::string& name : resources.List(folder)) {
        if (name == previous) {
            continue;  // the same stem with another extension: handled below
        }
        previous = name;
        std::vector<std::filesystem::path> files;
        // EXTENSIONS sets the preference: with door.ogg and door.wav present, files[0] is the
        // .ogg, and that one is decoded.
        for (const std::string& extension : EXTENSIONS) {
            if (auto file = resources.Find(name, {extension})) {
                files.push_back(*file);
            }
        }
        if (files.empty()) {
            continue;  // not a sound file
        }
        if (files.size() > 1) {
            Log::Warning("two sound clips named '" + files[0].stem().string() + "' in " + std::string(folder) +
                         "; keeping " + files[0].filename().string());
        }
        const std::string clipName = files[0].stem().string();
        // The map survives between calls, so this also catches a name loaded from another folder,
        // before any decoding is done.
        if (clips.count(clipName) != 0) {
            Log::Warning("sound clip '" + clipName + "' loaded twice; keeping the first");
            continue;
        }
        // A failed decode leaves no entry, so a later LoadFolder call can still supply the name.
        if (auto clip = audio.LoadClip(files[0])) {
            clips.emplace(clipName, std::move(clip));
            ++loaded;
        }
    }
    return loaded;
}

std::shared_ptr<AudioClip> AudioLibrary::Find(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips) {
        names.push_back(name);
    }
    return names;
}

}  // namespace inkloop::platform
