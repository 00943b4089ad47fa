#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/content/FieldParse.h"
#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace inkloop::platform {

// What a field's text may hold beyond its type. A ranged field refuses numbers
// outside [min, max] (every number of a vector); a field that names a template
// or a sprite must name a resource inside the content folder, and the content
// check looks the resource up (a named template must also carry `parts` on its
// root object).
struct FieldRule {
    enum class Names { Nothing, Template, Sprite };
    bool ranged = false;
    double min = 0.0;
    double max = 0.0;
    Names names = Names::Nothing;
    std::vector<std::string> parts;

    // Checks text against the rule; false with a reason.
    [[nodiscard]] bool Admits(std::string_view text, std::string& error) const {
        if (names != Names::Nothing && !text.empty() && !Resources::IsSafeName(text)) {
            error = "'" + std::string(text.substr(0, text.find('\0'))) + "' is not a resource inside the content folder";
            return false;
        }
        bool numbers = false;
        if (ranged) {
            for (float value : field::ParseNumbers(text, numbers)) {
                if (numbers && (value < min || value > max)) {
                    error = field::OutsideRange(text, min, max);
                    return false;
                }
            }
        }
        return true;
    }
};

// The serialised fields of one type, declared once by the type itself:
//     static void DeclareFields(FieldSet<DotLine>& fields) {
//         fields.Add("dotGap", &DotLine::dotGap).Within(0.001, 1.0);
//     }
// Templates and data assets fill objects through it.
template <class T>
class FieldSet final {
public:
    using Setter = std::function<bool(T&, std::string_view, const FieldContext&, std::string&)>;

    template <class V>
    FieldSet& Add(std::string name, V T::*member) {
        if constexpr (IsRef<V>::value) {
            clearers.push_back([member](T& target) { (target.*member).Reset(); });
        }
        if constexpr (std::is_arithmetic_v<V>) {
            formatters.emplace_back(name, [member](const T& source) { return field::Format(source.*member); });
        }
        last = name;
        setters[std::move(name)] = [member](T& target, std::string_view text, const FieldContext& context,
                                            std::string& error) { return ParseInto(text, target.*member, context, error); };
        return *this;
    }

    // The field added last takes only numbers from min to max.
    FieldSet& Within(double min, double max) {
        FieldRule& rule = rules[last];
        rule.ranged = true;
        rule.min = min;
        rule.max = max;
        return *this;
    }
    // The field added last names a template whose root carries these component types.
    FieldSet& NamesTemplate(std::vector<std::string> parts = {}) {
        rules[last].names = FieldRule::Names::Template;
        rules[last].parts = std::move(parts);
        return *this;
    }
    // The field added last names a picture (SVG or PNG).
    FieldSet& NamesSprite() {
        rules[last].names = FieldRule::Names::Sprite;
        return *this;
    }
    [[nodiscard]] const FieldRule* Rule(std::string_view name) const {
        auto it = rules.find(name);
        return it == rules.end() ? nullptr : &it->second;
    }

    // An enumeration stored as its whole-number value.
    template <class E>
        requires std::is_enum_v<E>
    FieldSet& AddEnum(std::string name, E T::*member) {
        last = name;
        setters[std::move(name)] = [member](T& target, std::string_view text, const FieldContext& context,
                                            std::string& error) {
            int value = 0;
            if (!field::Parse(text, value, context, error)) {
                return false;
            }
            target.*member = static_cast<E>(value);
            return true;
        };
        return *this;
    }

    FieldSet& AddCustom(std::string name, Setter setter) {
        last = name;
        setters[std::move(name)] = std::move(setter);
        return *this;
    }

    // Drops every reference the fields hold. A component that was never
    // created hears no OnDestroy, where references are dropped otherwise, so a
    // template built and taken away unwoken releases them through this.
    void ClearReferences(T& target) const {
        for (const auto& clear : clearers) {
            clear(target);
        }
    }

    // The plain fields (numbers and flags) of source as name and text, in the
    // order they were declared: what writes an asset that reads back the same.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> Format(const T& source) const {
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& [name, format] : formatters) {
            texts.emplace_back(name, format(source));
        }
        return texts;
    }

    [[nodiscard]] bool Has(std::string_view name) const { return setters.find(std::string(name)) != setters.end(); }

    bool Set(T& target, std::string_view name, std::string_view text, const FieldContext& context,
             std::string& error) const {
        auto it = setters.find(std::string(name));
        if (it == setters.end()) {
            error = "unknown field '" + std::string(name) + "'";
            return false;
        }
        if (const FieldRule* rule = Rule(name); rule != nullptr && !rule->Admits(text, error)) {
            return false;
        }
        return it->second(target, text, context, error);
    }

private:
    template <class V>
    struct IsRef : std::false_type {};
    template <class U>
    struct IsRef<Ref<U>> : std::true_type {};

    template <class V>
    static bool ParseInto(std::string_view text, V& out, const FieldContext& context, std::string& error) {
        if constexpr (std::is_enum_v<V>) {
            int value = 0;
            if (!field::Parse(text, value, context, error)) {
                return false;
            }
            out = static_cast<V>(value);
            return true;
        } else {
            return field::Parse(text, out, context, error);
        }
    }

    template <class U>
        requires std::is_base_of_v<Component, U>
    static bool ParseInto(std::string_view text, Ref<U>& out, const FieldContext& context, std::string& error) {
        Ref<SceneObject> object;
        if (!field::Parse(text, object, context, error)) {
            return false;
        }
        if (!object) {
            out.Reset();
            return true;
        }
        out = object->GetComponent<U>();
        if (!out) {
            error = "the object at '" + std::string(text) + "' has no such component";
            return false;
        }
        return true;
    }

    std::map<std::string, Setter, std::less<>> setters;
    std::map<std::string, FieldRule, std::less<>> rules;
    std::vector<std::function<void(T&)>> clearers;
    std::vector<std::pair<std::string, std::function<std::string(const T&)>>> formatters;
    std::string last;
};

}  // namespace inkloop::platform
