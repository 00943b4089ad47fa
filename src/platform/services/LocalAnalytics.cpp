/*
 * Writes each event as a line to a file opened for appending. The handle is the switch: while it
 * is null Send does nothing, and a failed write sets it back to null until Open succeeds again.
 */
#include "platform/services/LocalAnalytics.h"

#include "platform/core/Log.h"

namespace inkloop::platform {

LocalAnalytics::~LocalAnalytics() {
    if (out != nullptr) {
        std::fclose(out);
    }
}

bool LocalAnalytics::Open(const std::filesystem::path& dataDir) {
    const std::filesystem::path path = dataDir / FILE_NAME;
    std::FILE* opened = std::fopen(path.c_str(), "a");
    if (opened == nullptr) {
        Log::Warning("analytics: cannot open " + path.string() + "; events are dropped");
        return false;
    }
    if (out != nullptr) {
        std::fclose(out);
    }
    out = opened;
    file = path;
    return true;
}

void LocalAnalytics::Send(const AnalyticsEvent& event) {
    if (out == nullptr) {
        return;
    }
    const std::string line = event.ToJson() + "\n";
    // The flush is checked too, because fwrite may only fill a buffer and a full disk would show
    // up later.
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) {
        Log::Warning("analytics: cannot write " + file.string() + "; later events are dropped");
        std::fclose(out);
        out = nullptr;
    }
}

}  // namespace inkloop::platform
