#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class SceneObject;
class Component;

// Where a template field is being set: references to other objects are paths
// from the template's root ("." for the root itself, "Body/Target" below it).
struct FieldContext {
    SceneObject* root = nullptr;
    SceneObject* self = nullptr;
    [[nodiscard]] SceneObject* Resolve(std::string_view path) const;
};

// Text forms of field values: numbers with "." as decimal point; vectors and
// colours as numbers separated by spaces or commas ("0.2 0.4 1 1"), a colour
// also as "#RRGGBB" or "#RRGGBBAA"; a point list as "x,y x,y ...".
namespace field {
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text);
[[nodiscard]] std::optional<int> ParseInt(std::string_view text);
[[nodiscard]] std::vector<float> ParseNumbers(std::string_view text, bool& ok);
// The words of a text separated by spaces, tabs and line breaks; views into text.
[[nodiscard]] std::vector<std::string_view> Words(std::string_view text);
// A number as a message shows it: "0.5", "1000", "1e+06".
[[nodiscard]] std::string FormatNumber(double value);
// Why a value read from text is refused: "'1e9' is outside -10000 to 10000".
[[nodiscard]] std::string OutsideRange(std::string_view text, double min, double max);
// The text that Parse reads back as the very same value: "true", "3", and a
// number in its shortest exact decimal form without an exponent ("0.1", "-2.25").
[[nodiscard]] std::string Format(bool value);
[[nodiscard]] std::string Format(int value);
[[nodiscard]] std::string Format(float value);
[[nodiscard]] std::string Format(double value);

bool Parse(std::string_view text, bool& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, int& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, float& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, double& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, std::string& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, Vec2& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, Vec3& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, Color& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, std::vector<Vec2>& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, std::vector<float>& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, std::vector<std::string>& out, const FieldContext&, std::string& error);
bool Parse(std::string_view text, Ref<SceneObject>& out, const FieldContext& context, std::string& error);
}  // namespace field

}  // namespace inkloop::platform
