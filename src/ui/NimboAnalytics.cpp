/*
 * Forwards game events to the analytics service that GameContext holds at the moment of the call.
 * Each public method wraps its service call in a lambda and hands it to Report, which looks the
 * service up and runs the lambda only if there is one. Nothing is stored for later, so an event
 * reported before a service is bound is lost.
 */
#include "ui/NimboAnalytics.h"

#include "game/GameContext.h"
#include "platform/services/Analytics.h"

namespace inkloop {

namespace {
// Runs send before returning and does not keep it, which is why the callers' lambdas may capture
// their arguments by reference.
template <class F>
void Report(F&& send) {
    if (platform::Analytics* analytics = GameContext::Analytics()) {
        send(*analytics);
    }
}
}  // namespace

void NimboAnalytics::Custom(const std::string& name, const Params* data) {
    Report([&](platform::Analytics& a) { a.Custom(name, data); });
}

void NimboAnalytics::AdStart(bool rewarded, const std::string& placementId) {
    Report([&](platform::Analytics& a) { a.AdStart(rewarded, placementId); });
}

void NimboAnalytics::AdComplete(bool rewarded, const std::string& placementId) {
    Report([&](platform::Analytics& a) { a.AdComplete(rewarded, placementId); });
}

void NimboAnalytics::AdSkip(bool rewarded, const std::string& placementId) {
    Report([&](platform::Analytics& a) { a.AdSkip(rewarded, placementId); });
}

void NimboAnalytics::StoreOpened(StoreType storeType) {
    Report([&](platform::Analytics& a) { a.StoreOpened(storeType); });
}

void NimboAnalytics::StoreItemClick(StoreType storeType, const std::string& itemName) {
    Report([&](platform::Analytics& a) { a.StoreItemClick(storeType, itemName); });
}

void NimboAnalytics::LevelStart(int levelIndex) {
    Report([&](platform::Analytics& a) { a.LevelStart(levelIndex); });
}

void NimboAnalytics::LevelFail(int levelIndex, const Params& data) {
    Report([&](platform::Analytics& a) { a.LevelFail(levelIndex, data); });
}

void NimboAnalytics::LevelComplete(int levelIndex, const Params& data) {
    Report([&](platform::Analytics& a) { a.LevelComplete(levelIndex, data); });
}

}  // namespace inkloop
