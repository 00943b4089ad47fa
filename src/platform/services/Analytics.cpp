/*
 * Turns each analytics call into one event and passes it to the implementation's Send. Every
 * public operation fills in the kind and the fields that belong to it, directly or through Level
 * and Ad, and ends in Report, the single place where events are logged and sent.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

namespace inkloop::platform {

void Analytics::Report(const AnalyticsEvent& event) {
    // Logged before sending, so the event is in the log whatever Send does with it; the JSON text
    // is built only in debug mode.
    if (debugMode) {
        Log::Info("analytics " + event.ToJson());
    }
    Send(event);
}

void Analytics::Custom(const std::string& name, const AnalyticsParams* params) {
    AnalyticsEvent event;
    event.kind = AnalyticsEventKind::Custom;
    event.name = name;
    // Null leaves params unset, which ToJson treats differently from an empty set.
    if (params != nullptr) {
        event.params = *params;
    }
    Report(event);
}

// Shared by the three level operations. The kind must be one of theirs, because ToJson writes
// levelIndex for no other.
void Analytics::Level(AnalyticsEventKind kind, int levelIndex, const AnalyticsParams* params) {
    AnalyticsEvent event;
    event.kind = kind;
    event.levelIndex = levelIndex;
    if (params != nullptr) {
        event.params = *params;
    }
    Report(event);
}

void Analytics::LevelStart(int levelIndex) { Level(AnalyticsEventKind::LevelStart, levelIndex, nullptr); }
void Analytics::LevelComplete(int levelIndex, const AnalyticsParams& params) {
    Level(AnalyticsEventKind::LevelComplete, levelIndex, &params);
}
void Analytics::LevelFail(int levelIndex, const AnalyticsParams& params) {
    Level(AnalyticsEventKind::LevelFail, levelIndex, &params);
}

// Shared by the three advert operations, which differ only in kind.
void Analytics::Ad(AnalyticsEventKind kind, bool rewarded, const std::string& placement) {
    AnalyticsEvent event;
    event.kind = kind;
    event.rewarded = rewarded;
    event.placement = placement;
    Report(event);
}

void Analytics::AdStart(bool rewarded, const std::string& placement) {
    Ad(AnalyticsEventKind::AdStart, rewarded, placement);
}
void Analytics::AdComplete(bool rewarded, const std::string& placement) {
    Ad(AnalyticsEventKind::AdComplete, rewarded, placement);
}
void Analytics::AdSkip(bool rewarded, const std::string& placement) {
    Ad(AnalyticsEventKind::AdSkip, rewarded, placement);
}

void Analytics::StoreOpened(StoreType storeType) {
    AnalyticsEvent event;
    event.kind = AnalyticsEventKind::StoreOpened;
    event.storeType = storeType;
    Report(event);
}

void Analytics::StoreItemClick(StoreType storeType, const std::string& itemId) {
    AnalyticsEvent event;
    event.kind = AnalyticsEventKind::StoreItemClick;
    event.storeType = storeType;
    event.itemId = itemId;
    Report(event);
}

}  // namespace inkloop::platform
