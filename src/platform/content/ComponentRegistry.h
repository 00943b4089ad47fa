#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/SceneObject.h"

namespace inkloop::platform {

// Maps the component type names used in templates to constructors and field
// setters. A type registers with `ComponentRegistry::Register<T>("Name")` and
// declares its fields in `static void DeclareFields(FieldSet<T>&)`; the parts
// it names are checked on every object built with it.
class ComponentRegistry final {
public:
    struct Entry {
        std::function<Component*(SceneObject&)> create;
        std::function<bool(Component&, std::string_view, std::string_view, const FieldContext&, std::string&)> set;
        // The rule of a field, or null.
        std::function<const FieldRule*(std::string_view)> rule;
        // Component types the object must also carry for this one to work.
        std::vector<std::string> parts;
    };

    template <class T>
    static void Register(std::string typeName, std::vector<std::string> parts = {}) {
        auto fields = std::make_shared<FieldSet<T>>();
        T::DeclareFields(*fields);
        Entry entry;
        entry.parts = std::move(parts);
        entry.rule = [fields](std::string_view name) { return fields->Rule(name); };
        entry.create = [](SceneObject& object) -> Component* { return object.AddComponent<T>().Get(); };
        entry.set = [fields](Component& component, std::string_view name, std::string_view text,
                             const FieldContext& context, std::string& error) {
            return fields->Set(static_cast<T&>(component), name, text, context, error);
        };
        Entries()[std::move(typeName)] = std::move(entry);
        Clearers()[std::type_index(typeid(T))] = [fields](Component& component) {
            fields->ClearReferences(static_cast<T&>(component));
        };
    }

    // Drops the references a registered component's fields hold (see FieldSet::ClearReferences).
    static void ClearReferences(Component& component) {
        auto it = Clearers().find(std::type_index(typeid(component)));
        if (it != Clearers().end()) {
            it->second(component);
        }
    }

    [[nodiscard]] static const Entry* Find(std::string_view typeName) {
        auto it = Entries().find(typeName);
        return it == Entries().end() ? nullptr : &it->second;
    }

private:
    static std::map<std::type_index, std::function<void(Component&)>>& Clearers() {
        static std::map<std::type_index, std::function<void(Component&)>> clearers;
        return clearers;
    }
    static std::map<std::string, Entry, std::less<>>& Entries() {
        static std::map<std::string, Entry, std::less<>> entries;
        return entries;
    }
};

}  // namespace inkloop::platform
