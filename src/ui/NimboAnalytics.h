#pragma once

#include <string>

#include "platform/services/AnalyticsEvent.h"
#include "platform/services/AnalyticsParams.h"

namespace inkloop {

// The one door through which the game reports to the analytics service:
// custom events with a dictionary of parameters and the service's standard
// events. Without a bound service every report is dropped.
class NimboAnalytics final {
public:
    using Params = platform::AnalyticsParams;
    using StoreType = platform::StoreType;

    NimboAnalytics() = delete;

    static void Custom(const std::string& name, const Params* data = nullptr);
    static void AdStart(bool rewarded, const std::string& placementId);
    static void AdComplete(bool rewarded, const std::string& placementId);
    static void AdSkip(bool rewarded, const std::string& placementId);
    static void StoreOpened(StoreType storeType);
    static void StoreItemClick(StoreType storeType, const std::string& itemName);
    static void LevelStart(int levelIndex);
    static void LevelFail(int levelIndex, const Params& data);
    static void LevelComplete(int levelIndex, const Params& data);
};

}  // namespace inkloop
