#pragma once

#include <string>

#include "platform/services/AdListener.h"

namespace inkloop::platform {

// A video advert service. Every answer reaches the listener on the game
// thread; Show never calls back from inside itself.
class AdService {
public:
    virtual ~AdService() = default;

    virtual void Initialise(const std::string& gameId, bool testMode) = 0;
    // One listener, not owned; null to stop listening.
    virtual void SetListener(AdListener* listener) = 0;
    [[nodiscard]] virtual bool IsReady(const std::string& placement) const = 0;
    // Shows an advert; a placement that is not ready fails (an error, then Failed).
    virtual void Show(const std::string& placement) = 0;
};

}  // namespace inkloop::platform
