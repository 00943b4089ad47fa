#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/content/FieldParse.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace inkloop::platform {

// The serialised fields of one type, declared once by the type itself:
//     static void DeclareFields(FieldSet<DotLine>& fields) {
//         fields.Add("dotGap", &DotLine::dotGap);
//     }
// Templates and data assets fill objects through it.
template <class T>
class FieldSet final {
public:
    using Setter = std::function<bool(T&, std::string_view, const FieldContext&, std::string&)>;

    template <class V>
    FieldSet& Add(std::string name, V T::*member) {
        setters[std::move(name)] = [member](T& target, std::string_view text, const FieldContext& context,
                                            std::string& error) { return ParseInto(text, target.*member, context, error); };
        return *this;
    }

    // An enumeration stored as its whole-number value.
    template <class E>
        requires std::is_enum_v<E>
    FieldSet& AddEnum(std::string name, E T::*member) {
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
        setters[std::move(name)] = std::move(setter);
        return *this;
    }

    [[nodiscard]] bool Has(std::string_view name) const { return setters.find(std::string(name)) != setters.end(); }

    bool Set(T& target, std::string_view name, std::string_view text, const FieldContext& context,
             std::string& error) const {
        auto it = setters.find(std::string(name));
        if (it == setters.end()) {
            error = "unknown field '" + std::string(name) + "'";
            return false;
        }
        return it->second(target, text, context, error);
    }

private:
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
};

}  // namespace inkloop::platform
