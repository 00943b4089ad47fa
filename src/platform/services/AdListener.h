#pragma once

#include <string>

namespace inkloop::platform {

// How an advert ended. The values are the service's own: only Finished earns a reward.
enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Hears the advert service, always on the game thread, inside a frame.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdReady(const std::string& placement) {}
    virtual void OnAdStarted(const std::string& placement) {}
    virtual void OnAdError(const std::string& message) {}
    virtual void OnAdFinished(const std::string& placement, AdShowResult result) {}
};

}  // namespace inkloop::platform
