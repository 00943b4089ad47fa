/*
 * Turns the text of template and asset fields into typed values, and plain values back into text.
 * The type of the output picks the Parse overload; single numbers go through ParseInt or
 * ParseFloat, while vectors, colours and number lists go through ParseNumbers and then check how
 * many numbers came back. A Parse that fails fills the error and leaves the output as it was.
 * References are looked up by FieldContext::Resolve, which walks child names down from the root.
 */
#include "platform/content/FieldParse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/SceneObject.h"

namespace inkloop::platform {

// Takes one child per path part, starting at root and not at self. "Body/Target" asks root for
// "Body", then that child for "Target"; the first part that yields null ends the walk with null.
// Without a root even "." gives null.
SceneObject* FieldContext::Resolve(std::string_view path) const {
    SceneObject* at = root;
    if (at == nullptr) {
        return nullptr;
    }
    if (path.empty() || path == ".") {
        return at;
    }
    std::size_t start = 0;
    while (start <= path.size() && at != nullptr) {
        // The last part has no slash after it, so npos is cut to the text's size; start then
        // becomes size + 1 and ends the loop.
        const std::size_t end = std::min(path.find('/', start), path.size());
        at = at->Child(path.substr(start, end - start));
        start = end + 1;
    }
    return at;
}

namespace field {

namespace {
std::string_view Trim(std::string_view text) {
    // isspace is undefined for negative values, which a plain char can hold for bytes of UTF-8
    // text, hence the cast.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// The result is false in every case, so that a Parse can set the error and return in one
// statement.
bool Fail(std::string& error, std::string_view what, std::string_view text) {
    error = std::string(what) + " expected, found '" + std::string(text) + "'";
    return false;
}

bool ParseHexColor(std::string_view text, Color& out) {
    // The size counts the '#', which the caller has already seen: six digits or eight.
    if (text.size() != 7 && text.size() != 9) {
        return false;
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    // from_chars stops at the first character that is no hex digit, so only a full read counts:
    // "#12345G" is refused.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    // Without alpha digits the colour is opaque: 0xFF8000 becomes 0xFF8000FF, which the shifts
    // below split into 1, about 0.502, 0 and 1.
    if (text.size() == 7) {
        value = (value << 8) | 0xFFu;
    }
    out = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
           (value & 0xFF) / 255.0f};
    return true;
}
}  // namespace

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    // from_chars accepts no leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "1.5x" fails because the text is not used up. from_chars reads "inf" and "nan" as values, so
    // isfinite has to turn them away; a number too large for a float comes back as an error code.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.5" stops at the point and "9999999999" overflows; both give nullopt, not a shortened or
    // wrapped number.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\n\r", at);
        if (begin == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t\n\r", begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return words;
}

// Six significant digits are enough for a message but not for text to be read back; the Format
// functions do that.
std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string OutsideRange(std::string_view text, double min, double max) {
    return "'" + std::string(text) + "' is outside " + FormatNumber(min) + " to " + FormatNumber(max);
}

std::string Format(bool value) { return value ? "true" : "false"; }

std::string Format(int value) { return std::to_string(value); }

std::string Format(float value) {
    // Fixed notation writes out every zero, so a tiny float takes nearly 50 characters. The error
    // code is not looked at, so the buffer must hold the longest value.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::string Format(double value) {
    // The largest double has 309 digits before the point, and the smallest need even more places
    // after it.
    char text[512];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// A run of spaces and commas is one gap, so "0.2, 0.4" and "0.2 0.4" give the same two numbers.
// One bad number empties the result and clears ok. Empty text leaves ok true with no numbers, so a
// caller that needs a count must check the size too.
std::vector<float> ParseNumbers(std::string_view text, bool& ok) {
    std::vector<float> numbers;
    ok = true;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',')) {
            ++i;
        }
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != ',') {
            ++j;
        }
        // Trailing separators leave an empty piece here, which is not a bad number.
        if (j > i) {
            auto number = ParseFloat(text.substr(i, j - i));
            if (!number) {
                ok = false;
                return {};
            }
            numbers.push_back(*number);
        }
        i = j;
    }
    return numbers;
}

bool Parse(std::string_view text, bool& out, const FieldContext&, std::string& error) {
    text = Trim(text);
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return Fail(error, "true or false", text);
}

bool Parse(std::string_view text, int& out, const FieldContext&, std::string& error) {
    auto value = ParseInt(text);
    if (!value) {
        return Fail(error, "a whole number", text);
    }
    out = *value;
    return true;
}

bool Parse(std::string_view text, float& out, const FieldContext&, std::string& error) {
    auto value = ParseFloat(text);
    if (!value) {
        return Fail(error, "a number", text);
    }
    out = *value;
    return true;
}

bool Parse(std::string_view text, double& out, const FieldContext& context, std::string& error) {
    float value = 0.0f;
    if (!Parse(text, value, context, error)) {
        return false;
    }
    out = value;
    return true;
}

// Kept untrimmed, so spaces at either end belong to the value.
bool Parse(std::string_view text, std::string& out, const FieldContext&, std::string&) {
    out = std::string(text);
    return true;
}

bool Parse(std::string_view text, Vec2& out, const FieldContext&, std::string& error) {
    bool ok = false;
    auto n = ParseNumbers(text, ok);
    if (!ok || n.size() != 2) {
        return Fail(error, "two numbers", text);
    }
    out = {n[0], n[1]};
    return true;
}

bool Parse(std::string_view text, Vec3& out, const FieldContext&, std::string& error) {
    bool ok = false;
    auto n = ParseNumbers(text, ok);
    // Two numbers will do for a flat position: "1 2" becomes (1, 2, 0).
    if (!ok || (n.size() != 3 && n.size() != 2)) {
        return Fail(error, "three numbers", text);
    }
    out = {n[0], n[1], n.size() == 3 ? n[2] : 0.0f};
    return true;
}

bool Parse(std::string_view text, Color& out, const FieldContext&, std::string& error) {
    text = Trim(text);
    if (!text.empty() && text.front() == '#') {
        return ParseHexColor(text, out) || Fail(error, "a colour #RRGGBB or #RRGGBBAA", text);
    }
    bool ok = false;
    auto n = ParseNumbers(text, ok);
    if (!ok || (n.size() != 3 && n.size() != 4)) {
        return Fail(error, "a colour of three or four numbers", text);
    }
    out = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
    return true;
}

bool Parse(std::string_view text, std::vector<Vec2>& out, const FieldContext&, std::string& error) {
    bool ok = false;
    auto n = ParseNumbers(text, ok);
    // Pairs follow from order alone: "1,2 3,4" and "1 2 3 4" are the same two points. An odd count
    // must stop here, or n[i + 1] below would read past the end. Empty text gives an empty list.
    if (!ok || n.size() % 2 != 0) {
        return Fail(error, "a list of x,y points", text);
    }
    out.clear();
    for (std::size_t i = 0; i < n.size(); i += 2) {
        out.emplace_back(n[i], n[i + 1]);
    }
    return true;
}

bool Parse(std::string_view text, std::vector<float>& out, const FieldContext&, std::string& error) {
    bool ok = false;
    auto n = ParseNumbers(text, ok);
    if (!ok) {
        return Fail(error, "a list of numbers", text);
    }
    out = std::move(n);
    return true;
}

bool Parse(std::string_view text, std::vector<std::string>& out, const FieldContext&, std::string&) {
    out.clear();
    std::size_t start = 0;
    // Only commas split, so an item may hold spaces: "a, b c,," gives "a" and "b c", with the
    // empty items dropped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::string_view item = Trim(text.substr(start, end - start));
        if (!item.empty()) {
            out.emplace_back(item);
        }
        start = end + 1;
    }
    return true;
}

bool Parse(std::string_view text, Ref<SceneObject>& out, const FieldContext& context, std::string& error) {
    text = Trim(text);
    // Empty text means no object and succeeds. FieldSet relies on this to tell an emptied
    // component reference from a path that leads nowhere.
    if (text.empty()) {
        out.Reset();
        return true;
    }
    SceneObject* target = context.Resolve(text);
    if (target == nullptr) {
        error = "no object at path '" + std::string(text) + "'";
        return false;
    }
    out = target->SelfRef();
    return true;
}

}  // namespace field
}  // namespace inkloop::platform
