/*
 * Turns the XML layer list into three things: the named layers, a symmetric collision matrix with
 * one row of bits per layer, and a bit set of on-demand layers. Load passes the file's text to
 * Parse, keeps the built-in defaults if that fails, and then publishes the names through
 * DefineLayers. Parse touches no global state and reads in passes, because a layer may name one
 * that is listed after it. The collision queries answer out-of-range layers with no collision,
 * while the setters require valid ones.
 */
#include "platform/physics/PhysicsSettings.h"

#include <cassert>
#include <cstring>

#include "platform/content/FieldParse.h"
#include "platform/content/Resources.h"
#include "platform/content/XmlDocument.h"
#include "platform/core/Log.h"

namespace inkloop::platform {

namespace {

// Names separated by spaces or commas.
std::vector<std::string> SplitNames(std::string_view text) {
    std::vector<std::string> names;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
            // Adjacent separators yield no empty name: "Default, Wall" gives just "Default" and
            // "Wall".
            if (!current.empty()) {
                names.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // name starts.
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    // The last name has no separator after it to push it.
    if (!current.empty()) {
        names.push_back(std::move(current));
    }
    return names;
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    layers.push_back({Layers::DEFAULT_LAYER, "Default"});
    SetCollides(Layers::DEFAULT_LAYER, Layers::DEFAULT_LAYER, true);
}

PhysicsSettings PhysicsSettings::Load(const Resources& resources) {
    const std::string source = std::string(RESOURCE_NAME) + ".xml";
    PhysicsSettings settings;
    if (auto text = resources.ReadText(RESOURCE_NAME, ".xml")) {
        std::string error;
        // Parse fills its own object, so a file that fails halfway leaves the defaults here whole.
        if (auto parsed = Parse(std::move(*text), source, error)) {
            settings = std::move(*parsed);
        } else {
            Log::Warning("physics settings " + error + "; using the Default layer only");
        }
    } else {
        Log::Info("physics settings " + source + " not found; using the Default layer only");
    }
    settings.DefineLayers();
    return settings;
}

std::optional<PhysicsSettings> PhysicsSettings::Parse(std::string text, const std::string& sourceName,
                                                      std::string& error) {
    XmlDocument doc;
    if (!doc.Parse(std::move(text), sourceName)) {
        error = doc.Error();
        return std::nullopt;
    }
    const pugi::xml_node root = doc.Root();
    if (std::strcmp(root.name(), "Physics") != 0) {
        error = doc.Where(root) + ": expected <Physics>, found <" + root.name() + ">";
        return std::nullopt;
    }
    PhysicsSettings settings;
    // The constructor's Default layer has to go, or a file defining it would be refused as a
    // duplicate. Its self-collision goes too: it holds only if the file asks for it.
    settings.layers.clear();
    settings.matrix.fill(0);
    struct Pending {
        int index;
        std::vector<std::string> names;
        // A handle into doc, kept so that later passes can still report where the layer stands.
        pugi::xml_node node;
    };
    std::vector<Pending> pending;
    for (const pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(node.name(), "Layer") != 0) {
            error = doc.Where(node) + ": only <Layer> may stand inside <Physics>";
            return std::nullopt;
        }
        const auto index = field::ParseInt(node.attribute("index").value());
        const std::string name = node.attribute("name").value();
        // Checked before the index is used, since SetOnDemand shifts by it and SetCollides picks
        // matrix rows with it.
        if (!index || *index < 0 || *index >= Layers::MAX_LAYERS) {
            error = doc.Where(node) + ": index must be a whole number from 0 to 31";
            return std::nullopt;
        }
        if (name.empty()) {
            error = doc.Where(node) + ": a layer needs a name";
            return std::nullopt;
        }
        // Names must be unique for collidesWith to mean one layer, and indexes because each owns
        // one row and one bit.
        for (const Layer& known : settings.layers) {
            if (known.index == *index || known.name == name) {
                error = doc.Where(node) + ": layer " + std::to_string(*index) + " '" + name + "' is defined twice";
                return std::nullopt;
            }
        }
        const std::string_view onDemand = node.attribute("onDemand").value();
        // pugixml reads a missing attribute as empty text, which counts as false.
        if (!onDemand.empty() && onDemand != "true" && onDemand != "false") {
            error = doc.Where(node) + ": onDemand must be true or false";
            return std::nullopt;
        }
        settings.layers.push_back({*index, name});
        settings.SetOnDemand(*index, onDemand == "true");
        pending.push_back({*index, SplitNames(node.attribute("collidesWith").value()), node});
    }
    for (const Pending& layer : pending) {
        for (const std::string& name : layer.names) {
            const Layer* other = nullptr;
            for (const Layer& known : settings.layers) {
                if (known.name == name) {
                    other = &known;
                }
            }
            if (other == nullptr) {
                error = doc.Where(layer.node) + ": collidesWith names an unknown layer '" + name + "'";
                return std::nullopt;
            }
            // Sets both directions, so one side naming the other is enough.
            settings.SetCollides(layer.index, other->index, true);
        }
    }
    // An on-demand piece gets its fixture when a partner comes near; two
    // on-demand pieces would wait for each other forever.
    for (const Pending& layer : pending) {
        // Needs the finished matrix, as a later layer can add bits to an earlier row. It also
        // catches a layer naming itself: on-demand layer 3 has mask 8 and on-demand bit 8, which
        // overlap.
        if (settings.IsOnDemand(layer.index) &&
            (settings.CollisionMask(layer.index) & settings.OnDemandMask()) != 0) {
            error = doc.Where(layer.node) + ": an onDemand layer may not collide with an onDemand layer";
            return std::nullopt;
        }
    }
    return settings;
}

void PhysicsSettings::DefineLayers() const {
    Layers::Reset();
    for (const Layer& layer : layers) {
        Layers::Define(layer.index, layer.name);
    }
}

bool PhysicsSettings::Collides(int layerA, int layerB) const {
    // Also keeps the shift below in range.
    if (layerA < 0 || layerA >= Layers::MAX_LAYERS || layerB < 0 || layerB >= Layers::MAX_LAYERS) {
        return false;
    }
    return (matrix[static_cast<std::size_t>(layerA)] & (1u << layerB)) != 0;
}

unsigned PhysicsSettings::CollisionMask(int layer) const {
    return layer >= 0 && layer < Layers::MAX_LAYERS ? matrix[static_cast<std::size_t>(layer)] : 0u;
}

void PhysicsSettings::SetCollides(int layerA, int layerB, bool collide) {
    assert(layerA >= 0 && layerA < Layers::MAX_LAYERS && layerB >= 0 && layerB < Layers::MAX_LAYERS);
    auto& a = matrix[static_cast<std::size_t>(layerA)];
    auto& b = matrix[static_cast<std::size_t>(layerB)];
    if (collide) {
        // Joining layers 0 and 8 sets bit 8 (0x100) in row 0 and bit 0 (0x1) in row 8. For a layer
        // with itself, both references are the same row and the second write changes nothing.
        a |= 1u << layerB;
        b |= 1u << layerA;
    } else {
        a &= ~(1u << layerB);
        b &= ~(1u << layerA);
    }
}

bool PhysicsSettings::IsOnDemand(int layer) const {
    return layer >= 0 && layer < Layers::MAX_LAYERS && (onDemand & (1u << layer)) != 0;
}

void PhysicsSettings::SetOnDemand(int layer, bool value) {
    assert(layer >= 0 && layer < Layers::MAX_LAYERS);
    if (value) {
        onDemand |= 1u << layer;
    } else {
        // Clears this layer's bit alone: 0x108 without layer 3 becomes 0x100.
        onDemand &= ~(1u << layer);
    }
}

}  // namespace inkloop::platform
