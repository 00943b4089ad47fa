/*
 * Keeps the parameters in a vector of pairs and finds a key by scanning it, which preserves the
 * order of first setting; keys match exactly, case included.
 */
#include "platform/services/AnalyticsParams.h"

#include <algorithm>

namespace inkloop::platform {

void AnalyticsParams::Set(std::string_view key, Value value) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != entries.end()) {
        it->second = std::move(value);
    } else {
        entries.emplace_back(std::string(key), std::move(value));
    }
}

const AnalyticsParams::Value* AnalyticsParams::Find(std::string_view key) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
    // The pointer leads into the vector, so a later Set may replace the value behind it or leave
    // it dangling.
    return it == entries.end() ? nullptr : &it->second;
}

}  // namespace inkloop::platform
