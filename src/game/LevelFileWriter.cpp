/*
 * Builds an XML tree from placements and returns it as text that LevelFile::Parse can read back.
 */
#include "game/LevelFileWriter.h"

#include <pugixml.hpp>

#include "platform/content/FieldParse.h"
#include "platform/content/XmlDocument.h"

namespace inkloop {

namespace {

void WriteValue(pugi::xml_node placement, const char* kind, const platform::Vec3& value) {
    pugi::xml_node node = placement.append_child(kind);
    node.append_child("x").text().set(platform::field::Format(value.x).c_str());
    node.append_child("y").text().set(platform::field::Format(value.y).c_str());
    node.append_child("z").text().set(platform::field::Format(value.z).c_str());
}

}  // namespace

std::string LevelFileWriter::Write(const std::vector<LevelPlacement>& placements) {
    pugi::xml_document doc;
    pugi::xml_node scene = doc.append_child("scene");
    for (const LevelPlacement& placement : placements) {
        // The tag is free, as Parse ignores it. An object read with three placements is written as
        // three objects of the same name, and so counts three times towards the object limit. The
        // template path and line are left out because Parse works them out again.
        pugi::xml_node object = scene.append_child("Object");
        object.append_attribute("name").set_value(placement.name.c_str());
        object.append_attribute("asset").set_value(placement.asset.c_str());
        pugi::xml_node values = object.append_child("Placement");
        WriteValue(values, "position", placement.position);
        WriteValue(values, "rotation", placement.rotation);
        WriteValue(values, "scale", placement.scale);
    }
    return platform::XmlDocument::Text(doc);
}

}  // namespace inkloop
