#include "ui/NimboAnalytics.h"

#include <algorithm>

namespace inkloop {

void NimboAnalytics::Params::Set(const std::string& key, Value value) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != entries.end()) {
        it->second = std::move(value);
    } else {
        entries.emplace_back(key, std::move(value));
    }
}

const NimboAnalytics::Value* NimboAnalytics::Params::Find(const std::string& key) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
    return it == entries.end() ? nullptr : &it->second;
}

}  // namespace inkloop
