#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "platform/content/FieldSet.h"
#include "platform/content/Resources.h"
#include "platform/content/XmlDocument.h"

namespace inkloop::platform {

// A small settings asset: one XML element named after its type whose
// attributes (or <field name="..."> children) are the fields, e.g.
//   <LevelConfig initLineStatic="true" initPlayerStatus="1"/>
// T declares `static void DeclareFields(FieldSet<T>&)`; fields left out keep T's defaults.
class DataAsset final {
public:
    template <class T>
    [[nodiscard]] static std::optional<T> Parse(std::string text, const std::string& sourceName,
                                                const char* typeName, std::string& error) {
        XmlDocument doc;
        if (!doc.Parse(std::move(text), sourceName)) {
            error = doc.Error();
            return std::nullopt;
        }
        pugi::xml_node root = doc.Root();
        if (std::strcmp(root.name(), typeName) != 0) {
            error = doc.Where(root) + ": expected <" + typeName + ">, found <" + root.name() + ">";
            return std::nullopt;
        }
        FieldSet<T> fields;
        T::DeclareFields(fields);
        T asset{};
        std::string reason;
        for (pugi::xml_attribute attribute : root.attributes()) {
            if (!fields.Set(asset, attribute.name(), attribute.value(), FieldContext{}, reason)) {
                error = doc.Where(root) + ": " + attribute.name() + ": " + reason;
                return std::nullopt;
            }
        }
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_comment) {
                continue;
            }
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "field") != 0) {
                error = doc.Where(child) + ": only <field name=\"...\"> may stand inside <" + typeName + ">";
                return std::nullopt;
            }
            const char* name = child.attribute("name").value();
            if (!fields.Set(asset, name, child.text().get(), FieldContext{}, reason)) {
                error = doc.Where(child) + ": " + name + ": " + reason;
                return std::nullopt;
            }
        }
        return asset;
    }

    // The asset's text as Parse reads it back: one element with its plain
    // fields as attributes, in declaration order.
    template <class T>
    [[nodiscard]] static std::string Format(const T& asset, const char* typeName) {
        FieldSet<T> fields;
        T::DeclareFields(fields);
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child(typeName);
        for (const auto& [name, text] : fields.Format(asset)) {
            root.append_attribute(name.c_str()).set_value(text.c_str());
        }
        return XmlDocument::Text(doc);
    }

    // Loads "name.xml" from the content folder.
    template <class T>
    [[nodiscard]] static std::optional<T> Load(const Resources& resources, const std::string& name,
                                               const char* typeName, std::string& error) {
        auto text = resources.ReadText(name, ".xml");
        if (!text) {
            error = "asset " + name + " not found";
            return std::nullopt;
        }
        return Parse<T>(std::move(*text), name + ".xml", typeName, error);
    }
};

}  // namespace inkloop::platform
