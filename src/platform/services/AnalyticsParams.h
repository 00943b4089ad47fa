#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace inkloop::platform {

// The parameters of an analytics event: text keys to bool, 32-bit int, float
// or text values, kept in the order they were first set.
class AnalyticsParams final {
public:
    using Value = std::variant<bool, std::int32_t, float, std::string>;

    // Setting a key again replaces its value and keeps its place.
    void Set(std::string_view key, Value value);
    // A string literal is text; taking arrays (not const char*) keeps a literal 0 an integer.
    template <std::size_t N>
    void Set(std::string_view key, const char (&text)[N]) {
        Set(key, Value(std::string(text)));
    }

    [[nodiscard]] const Value* Find(std::string_view key) const;
    [[nodiscard]] const std::vector<std::pair<std::string, Value>>& Entries() const { return entries; }
    [[nodiscard]] bool Empty() const { return entries.empty(); }
    bool operator==(const AnalyticsParams&) const = default;

private:
    std::vector<std::pair<std::string, Value>> entries;
};

}  // namespace inkloop::platform
