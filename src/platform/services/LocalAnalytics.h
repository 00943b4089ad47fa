#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/services/Analytics.h"

namespace inkloop::platform {

// Appends every event as one JSON object a line to analytics.jsonl in the data
// directory. Each line is flushed as it is written, so a killed run loses
// nothing it reported. Until Open succeeds, events are dropped.
class LocalAnalytics final : public Analytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    LocalAnalytics() = default;
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    // Opens (appending) the file in an existing directory; false with a log
    // line when it cannot, and the state is unchanged.
    [[nodiscard]] bool Open(const std::filesystem::path& dataDir);
    [[nodiscard]] bool IsOpen() const { return out != nullptr; }
    [[nodiscard]] const std::filesystem::path& File() const { return file; }

protected:
    void Send(const AnalyticsEvent& event) override;

private:
    std::filesystem::path file;
    std::FILE* out = nullptr;
};

}  // namespace inkloop::platform
