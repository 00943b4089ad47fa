#pragma once

#include <memory>
#include <string>

namespace inkloop::platform {

// A decoded sound, named by its file stem ("Teddy" for Audios/Teddy.ogg).
// Shared by the library and the sources that play it; the decoded samples
// belong to the backend that made the clip and are opaque elsewhere.
class AudioClip final {
public:
    AudioClip(std::string name, double durationSeconds, std::shared_ptr<void> samples = nullptr)
        : name(std::move(name)), duration(durationSeconds), samples(std::move(samples)) {}

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] double Duration() const { return duration; }
    [[nodiscard]] void* Samples() const { return samples.get(); }

private:
    std::string name;
    double duration;
    std::shared_ptr<void> samples;
};

}  // namespace inkloop::platform
