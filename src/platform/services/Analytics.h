#pragma once

#include <string>

#include "platform/services/AnalyticsEvent.h"

namespace inkloop::platform {

// An analytics service: custom events with parameters and the standard events.
// Each operation builds one event and hands it to Send; an implementation
// decides where it goes. Nothing is returned: a failed delivery is the
// service's concern and changes nothing in the game.
class Analytics {
public:
    virtual ~Analytics() = default;

    // params may be null: an event with no parameters at all.
    void Custom(const std::string& name, const AnalyticsParams* params = nullptr);
    void LevelStart(int levelIndex);
    void LevelComplete(int levelIndex, const AnalyticsParams& params);
    void LevelFail(int levelIndex, const AnalyticsParams& params);
    void AdStart(bool rewarded, const std::string& placement);
    void AdComplete(bool rewarded, const std::string& placement);
    void AdSkip(bool rewarded, const std::string& placement);
    void StoreOpened(StoreType storeType);
    void StoreItemClick(StoreType storeType, const std::string& itemId);

    // In debug mode every event is also written to the engine's log.
    void SetDebugMode(bool on) { debugMode = on; }
    [[nodiscard]] bool DebugMode() const { return debugMode; }

protected:
    virtual void Send(const AnalyticsEvent& event) = 0;

private:
    void Report(const AnalyticsEvent& event);
    void Ad(AnalyticsEventKind kind, bool rewarded, const std::string& placement);
    void Level(AnalyticsEventKind kind, int levelIndex, const AnalyticsParams* params);

    bool debugMode = false;
};

}  // namespace inkloop::platform
