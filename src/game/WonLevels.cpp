#include "game/WonLevels.h"

#include <charconv>

namespace inkloop {

namespace {

bool ParseInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// A run longer than this is not something a player can have won; it would
// only make a corrupted entry fill memory.
constexpr long MAX_RUN = 1'000'000;

}  // namespace

WonLevels WonLevels::Parse(std::string_view text) {
    WonLevels won;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // A dash after the first character: a level may be 0 or negative.
        const std::size_t dash = entry.find('-', 1);
        int first = 0;
        int last = 0;
        if (dash == std::string_view::npos) {
            if (ParseInt(entry, first)) {
                won.Add(first);
            }
        } else if (ParseInt(entry.substr(0, dash), first) && ParseInt(entry.substr(dash + 1), last) &&
                   first <= last && static_cast<long>(last) - first < MAX_RUN) {
            for (long level = first; level <= last; ++level) {
                won.Add(static_cast<int>(level));
            }
        }
    }
    return won;
}

std::string WonLevels::ToText() const {
    std::string text;
    for (auto it = levels.begin(); it != levels.end();) {
        const int first = *it;
        int last = first;
        for (++it; it != levels.end() && static_cast<long>(*it) == static_cast<long>(last) + 1; ++it) {
            last = *it;
        }
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(first);
        if (last != first) {
            text += '-' + std::to_string(last);
        }
    }
    return text;
}

}  // namespace inkloop
