/*
 * Writes an analytics event as one line of JSON, built by appending to a single string. The event
 * name comes first, then the fields that its kind uses, then the parameters if there are any.
 * Fields set on an event of another kind are left out.
 */
#include "platform/services/AnalyticsEvent.h"

#include <type_traits>

#include "platform/services/Json.h"

namespace inkloop::platform {

namespace {
// Without a default case, compilers can warn when a new kind has no name here; the last return
// serves only values outside the enum.
const char* KindName(AnalyticsEventKind kind) {
    switch (kind) {
        case AnalyticsEventKind::Custom: return "custom";
        case AnalyticsEventKind::LevelStart: return "level_start";
        case AnalyticsEventKind::LevelComplete: return "level_complete";
        case AnalyticsEventKind::LevelFail: return "level_fail";
        case AnalyticsEventKind::AdStart: return "ad_start";
        case AnalyticsEventKind::AdComplete: return "ad_complete";
        case AnalyticsEventKind::AdSkip: return "ad_skip";
        case AnalyticsEventKind::StoreOpened: return "store_opened";
        case AnalyticsEventKind::StoreItemClick: return "store_item_click";
    }
    return "?";
}

// Can always start with a comma, because ToJson has written the event name before any other key.
void AppendKey(std::string& out, std::string_view key) {
    out.push_back(',');
    Json::AppendString(out, key);
    out.push_back(':');
}

// Tracks its own commas, since the first entry of this inner object must have none.
void AppendParams(std::string& out, const AnalyticsParams& params) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : params.Entries()) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        Json::AppendString(out, key);
        out.push_back(':');
        // Picks the JSON form from the type held: bools and numbers go out bare, and whatever is
        // left is written as a string. A new value type would land in that last branch and must
        // suit AppendString.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) {
                    out += v ? "true" : "false";
                } else if constexpr (std::is_same_v<V, std::int32_t>) {
                    out += std::to_string(v);
                } else if constexpr (std::is_same_v<V, float>) {
                    Json::AppendFloat(out, v);
                } else {
                    Json::AppendString(out, v);
                }
            },
            value);
    }
    out.push_back('}');
}
}  // namespace

std::string AnalyticsEvent::ToJson() const {
    std::string out = "{\"event\":";
    Json::AppendString(out, KindName(kind));
    // A failed level 7 without parameters becomes {"event":"level_fail","level":7}.
    switch (kind) {
        case AnalyticsEventKind::Custom:
            AppendKey(out, "name");
            Json::AppendString(out, name);
            break;
        case AnalyticsEventKind::LevelStart:
        case AnalyticsEventKind::LevelComplete:
        case AnalyticsEventKind::LevelFail:
            AppendKey(out, "level");
            out += std::to_string(levelIndex);
            break;
        case AnalyticsEventKind::AdStart:
        case AnalyticsEventKind::AdComplete:
        case AnalyticsEventKind::AdSkip:
            AppendKey(out, "rewarded");
            out += rewarded ? "true" : "false";
            AppendKey(out, "placement");
            Json::AppendString(out, placement);
            break;
        case AnalyticsEventKind::StoreOpened:
        case AnalyticsEventKind::StoreItemClick:
            AppendKey(out, "store_type");
            Json::AppendString(out, "soft");
            // Both store events share the case, but only a click has an item.
            if (kind == AnalyticsEventKind::StoreItemClick) {
                AppendKey(out, "item_id");
                Json::AppendString(out, itemId);
            }
            break;
    }
    // Unset parameters leave the key out, while a set with no entries is written as "params":{}.
    if (params) {
        AppendKey(out, "params");
        AppendParams(out, *params);
    }
    out.push_back('}');
    return out;
}

}  // namespace inkloop::platform
