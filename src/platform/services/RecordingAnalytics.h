#pragma once

#include <vector>

#include "platform/services/Analytics.h"

namespace inkloop::platform {

// Keeps every event in memory, in order, for tests to read.
class RecordingAnalytics final : public Analytics {
public:
    std::vector<AnalyticsEvent> events;

protected:
    void Send(const AnalyticsEvent& event) override { events.push_back(event); }
};

}  // namespace inkloop::platform
