#pragma once

#include <optional>
#include <string>

#include "platform/services/AnalyticsParams.h"

namespace inkloop::platform {

enum class AnalyticsEventKind {
    Custom,
    LevelStart,
    LevelComplete,
    LevelFail,
    AdStart,
    AdComplete,
    AdSkip,
    StoreOpened,
    StoreItemClick,
};

// The store's currency: coins are soft currency.
enum class StoreType { Soft };

// One report to the analytics service. Which fields count depends on the kind:
// custom events have a name and maybe parameters; level events a level index
// (and parameters when completed or failed); advert events the rewarded flag
// and placement; store events the store type (and the item clicked).
struct AnalyticsEvent {
    AnalyticsEventKind kind = AnalyticsEventKind::Custom;
    std::string name;
    int levelIndex = 0;
    bool rewarded = false;
    std::string placement;
    StoreType storeType = StoreType::Soft;
    std::string itemId;
    std::optional<AnalyticsParams> params;

    // One JSON object on one line (no newline): strings escaped, invalid UTF-8
    // replaced by U+FFFD, floats in shortest exact form, non-finite ones null.
    [[nodiscard]] std::string ToJson() const;
    bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace inkloop::platform
