#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace inkloop::platform {

class AudioSystem;
class Resources;

// Every sound clip of one content folder, by name (the file stem). Two files
// with the same stem are a content error: the first in name order is kept and
// the other is reported.
class AudioLibrary final {
public:
    static inline const std::vector<std::string> EXTENSIONS{".ogg", ".wav"};

    // Loads the OGG and WAV files directly in the folder ("Audios"); a file that
    // does not decode is reported and skipped. Returns the number loaded.
    int LoadFolder(AudioSystem& audio, const Resources& resources, std::string_view folder);

    // The clip of that name, or null.
    [[nodiscard]] std::shared_ptr<AudioClip> Find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> Names() const;
    [[nodiscard]] std::size_t Count() const { return clips.size(); }

private:
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};

}  // namespace inkloop::platform
