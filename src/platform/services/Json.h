#pragma once

#include <string>
#include <string_view>

namespace inkloop::platform {

// The few pieces of JSON writing the services need.
class Json final {
public:
    // Appends a quoted JSON string. Quotes, backslashes and control characters
    // are escaped; bytes that are not valid UTF-8 become U+FFFD, so the output
    // is always valid JSON.
    static void AppendString(std::string& out, std::string_view text);
    // Shortest form that reads back as the same float; null when not finite.
    static void AppendFloat(std::string& out, float value);
};

}  // namespace inkloop::platform
