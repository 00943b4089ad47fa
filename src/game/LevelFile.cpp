/*
 * Turns the XML text of a level into a flat list of placements, and decides which file names count
 * as levels. Parse walks the tree downwards through ReadObject and ReadValue, and the first defect
 * at any depth fills the error text and drops the whole result, so a caller never gets half a
 * level. Values are checked against the content limits while they are read. The element names of
 * objects and placements are not looked at; position, rotation, scale and the axis names are.
 */
#include "game/LevelFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/content/FieldParse.h"
#include "platform/content/Resources.h"
#include "platform/content/XmlDocument.h"
#include "platform/core/ContentLimits.h"

namespace inkloop {

using platform::Vec3;
using platform::XmlDocument;

namespace {

// Every node at depths 1 to 4 must be an element; a comment or stray text
// there makes the file malformed.
bool RequireElement(const XmlDocument& doc, pugi::xml_node node, std::string& error) {
    if (node.type() == pugi::node_element) {
        return true;
    }
    // Whatever is neither an element nor a comment, a CDATA section for instance, is reported as
    // text.
    const char* what = node.type() == pugi::node_comment ? "a comment" : "text";
    error = doc.Where(node) + ": " + what + " where an element must stand";
    return false;
}

// The result points into the given vector, so writing through it sets that axis. Null tells
// ReadValue to skip the element.
float* ComponentOf(Vec3& value, std::string_view axis) {
    if (axis == "x") return &value.x;
    if (axis == "y") return &value.y;
    if (axis == "z") return &value.z;
    return nullptr;
}

// Axes that are not written keep what value already held, which is how a placement inherits from
// the one before it. On failure value may be partly changed; that does no harm, as the whole file
// is then refused.
bool ReadValue(const XmlDocument& doc, pugi::xml_node valueNode, float limit, Vec3& value, std::string& error) {
    for (pugi::xml_node axisNode : valueNode.children()) {
        if (!RequireElement(doc, axisNode, error)) {
            return false;
        }
        float* component = ComponentOf(value, axisNode.name());
        if (component == nullptr) {
            continue;
        }
        // text() below yields just the first piece of text, so for <x>1<b/>2</x> it would quietly
        // read 1. Looking at the children first turns such content into an error.
        for (pugi::xml_node inner : axisNode.children()) {
            if (inner.type() != pugi::node_pcdata && inner.type() != pugi::node_cdata) {
                error = doc.Where(inner) + ": <" + axisNode.name() + "> must hold only a number";
                return false;
            }
        }
        auto number = platform::field::ParseFloat(axisNode.text().get());
        if (!number) {
            error = doc.Where(axisNode) + ": <" + axisNode.name() + "> is not a number: '" +
                    axisNode.text().get() + "'";
            return false;
        }
        // The limit itself is allowed, on both sides of zero.
        if (std::fabs(*number) > limit) {
            error = doc.Where(axisNode) + ": <" + valueNode.name() + "><" + axisNode.name() + "> " +
                    platform::field::OutsideRange(axisNode.text().get(), -limit, limit);
            return false;
        }
        *component = *number;
    }
    return true;
}

bool ReadObject(const XmlDocument& doc, pugi::xml_node objectNode, std::vector<LevelPlacement>& out,
                std::string& error) {
    // Declared outside the loop so that they carry over. If the first placement gives x 1.5 and y
    // -2 and the second gives only y 3, the second stands at (1.5, 3, 0). An object without
    // placement elements adds nothing to the list.
    Vec3 position, rotation, scale;
    const std::string name = objectNode.attribute("name").value();
    const std::string asset = objectNode.attribute("asset").value();
    for (pugi::xml_node placementNode : objectNode.children()) {
        if (!RequireElement(doc, placementNode, error)) {
            return false;
        }
        for (pugi::xml_node valueNode : placementNode.children()) {
            if (!RequireElement(doc, valueNode, error)) {
                return false;
            }
            const std::string_view kind = valueNode.name();
            Vec3* value = kind == "position" ? &position : kind == "rotation" ? &rotation
                                                          : kind == "scale"  ? &scale
                                                                              : nullptr;
            if (value == nullptr) {
                // Other names are skipped, but what they hold must still be elements.
                for (pugi::xml_node skipped : valueNode.children()) {
                    if (!RequireElement(doc, skipped, error)) {
                        return false;
                    }
                }
                continue;
            }
            // Comparing addresses tells which vector was chosen: rotation has a limit of its own,
            // while position and scale share the world's extent.
            const float limit = value == &rotation ? platform::ContentLimits::MAX_ROTATION
                                                   : platform::ContentLimits::WORLD_EXTENT;
            if (!ReadValue(doc, valueNode, limit, *value, error)) {
                return false;
            }
        }
        // The line kept is that of the placement element, not of its object, so a later report
        // leads to the right one of several placements.
        out.push_back({name, asset, LevelFile::TemplatePathOf(asset), position, rotation, scale,
                       doc.LineOf(placementNode)});
    }
    return true;
}

}  // namespace

// Each underscore becomes a slash, so a template whose own file or folder name has an underscore
// cannot be reached through an asset.
std::string LevelFile::TemplatePathOf(const std::string& asset) {
    std::string path = "Prefabs/" + asset;
    for (char& c : path) {
        if (c == '_') {
            c = '/';
        }
    }
    return path;
}

// An empty <scene/> is a valid level with an empty list; nothing is returned only for a defect.
std::optional<std::vector<LevelPlacement>> LevelFile::Parse(std::string text, const std::string& sourceName,
                                                            std::string& error) {
    XmlDocument doc;
    if (!doc.Parse(std::move(text), sourceName)) {
        error = doc.Error();
        return std::nullopt;
    }
    pugi::xml_node root = doc.Root();
    if (std::strcmp(root.name(), "scene") != 0) {
        error = doc.Where(root) + ": the root must be <scene>, found <" + root.name() + ">";
        return std::nullopt;
    }
    std::vector<LevelPlacement> placements;
    // The limit is the one in force at this moment, so limits loaded from settings must be set
    // before a level is parsed. It counts the children of the root, not placements: one object
    // with five placements counts once.
    const int maxObjects = platform::ContentLimits::Current().maxLevelObjects;
    int objects = 0;
    for (pugi::xml_node objectNode : root.children()) {
        if (++objects > maxObjects) {
            error = doc.Where(objectNode) + ": more than " + std::to_string(maxObjects) + " objects in one level";
            return std::nullopt;
        }
        if (!RequireElement(doc, objectNode, error) || !ReadObject(doc, objectNode, placements, error)) {
            return std::nullopt;
        }
    }
    return placements;
}

bool LevelFile::IsLevelFileName(std::string_view file) {
    constexpr std::string_view EXTENSION = ".xml";
    // With "<=" a name that is nothing but the extension is refused too.
    if (file.size() <= EXTENSION.size() || file.substr(file.size() - EXTENSION.size()) != EXTENSION) {
        return false;
    }
    std::string_view stem = file.substr(0, file.size() - EXTENSION.size());
    // After the folder's name: a file in a folder below it has a '/' left and is no level.
    stem = stem.substr(stem.find('/') == std::string_view::npos ? 0 : stem.find('/') + 1);
    // The empty test must come before front(): "Levels/.xml" leaves an empty stem. At most eight
    // digits are let through, so the largest number is 99999999, which fits a 32-bit int.
    // "Levels/old/12.xml" leaves "old/12" and fails on its letters.
    return !stem.empty() && stem.size() < 9 && stem.front() != '0' &&
           std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

int LevelFile::CountIn(const platform::Resources& resources) {
    const std::vector<std::string> files = resources.List("Levels", ".xml");
    // This is how many level files there are, not the highest number among them: files 1, 2 and 7
    // give 3.
    return static_cast<int>(std::count_if(files.begin(), files.end(), [](const std::string& file) {
        return IsLevelFileName(file + ".xml");  // listed without its extension
    }));
}

}  // namespace inkloop
