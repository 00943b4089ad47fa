#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace inkloop {

// The one door through which the game reports to the analytics service:
// custom events with a dictionary of parameters and the service's standard
// events. Without a bound service every report is dropped.
class NimboAnalytics final {
public:
    using Value = std::variant<bool, int, float, std::string>;

    // Parameters in the order they were first set; setting a key again keeps its place.
    class Params final {
    public:
        void Set(const std::string& key, Value value);
        void Set(const std::string& key, const char* text) { Set(key, Value(std::string(text))); }
        [[nodiscard]] const Value* Find(const std::string& key) const;
        [[nodiscard]] const std::vector<std::pair<std::string, Value>>& Entries() const { return entries; }

    private:
        std::vector<std::pair<std::string, Value>> entries;
    };

    enum class StoreType { Soft };

    NimboAnalytics() = delete;

    static void Custom(const std::string& name, const Params* data = nullptr);
    static void AdStart(bool rewarded, const std::string& placementId);
    static void AdComplete(bool rewarded, const std::string& placementId);
    static void AdSkip(bool rewarded, const std::string& placementId);
    static void StoreOpened(StoreType storeType);
    static void StoreItemClick(StoreType storeType, const std::string& itemName);
    static void LevelStart(int levelIndex);
    static void LevelFail(int levelIndex, const Params& data);
    static void LevelComplete(int levelIndex, const Params& data);
};

}  // namespace inkloop
