/*
 * Turns template XML into object trees in two stages. Parsing copies the text into TemplateNode
 * and TemplateComponent records, with field values still as strings and a source line kept for
 * later errors. Building makes objects and components from those records, then sets their fields
 * in a second pass, and leaves the tree unwoken; a failure in either pass takes the whole tree
 * away. Instantiate and InstantiateLocal wake what was built, while Validate removes it again.
 * TemplateLibrary stands in front and remembers the outcome for each name, failures included.
 */
#include "platform/content/Template.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/content/XmlDocument.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace inkloop::platform {

namespace {

// An absent attribute succeeds and leaves out untouched, so the default in TemplateNode stands: a
// transform without scale keeps 1 1 1, not zero.
bool ParseVec3Attribute(const XmlDocument& doc, pugi::xml_node node, const char* name, float limit, Vec3& out,
                        std::string& error) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        return true;
    }
    std::string reason;
    if (!field::Parse(attribute.value(), out, FieldContext{}, reason)) {
        error = doc.Where(node) + ": " + name + ": " + reason;
        return false;
    }
    // The bounds are inclusive on both sides and hold for each axis separately: with a limit of
    // 100, "100 0 -100" passes and "0 100.5 0" fails.
    if (std::fabs(out.x) > limit || std::fabs(out.y) > limit || std::fabs(out.z) > limit) {
        error = doc.Where(node) + ": " + name + ": " + field::OutsideRange(attribute.value(), -limit, limit);
        return false;
    }
    return true;
}

// Only the shape is checked here. Whether the type exists, and whether it has such fields and
// accepts their values, is found out in BuildNode and SetFields, which report the line stored
// here.
bool ParseComponent(const XmlDocument& doc, pugi::xml_node node, TemplateComponent& out, std::string& error) {
    out.line = doc.LineOf(node);
    out.type = node.attribute("type").value();
    if (out.type.empty()) {
        error = doc.Where(node) + ": component without a type";
        return false;
    }
    // Attributes go in first and <field> children after them, each in document order. A name
    // written twice is kept twice, and SetFields applies both, the later one last.
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (std::strcmp(attribute.name(), "type") != 0) {
            out.fields.emplace_back(attribute.name(), attribute.value());
        }
    }
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_comment) {
            continue;
        }
        // The test for an element also rejects loose text between fields, which pugixml hands over
        // as a node of its own.
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "field") != 0 ||
            !child.attribute("name")) {
            error = doc.Where(child) + ": only <field name=\"...\"> may stand inside a component";
            return false;
        }
        out.fields.emplace_back(child.attribute("name").value(), child.text().get());
    }
    return true;
}

// How deep the reader is and how much it has read, against the content limits.
struct ReadBudget {
    int depth = 0;
    int nodes = 0;
};

// Fills out from one <object> and recurses for nested ones. On failure out is left half filled, so
// the caller must drop it, as Template::Parse does.
bool ParseNode(const XmlDocument& doc, pugi::xml_node node, TemplateNode& out, ReadBudget& budget,
               std::string& error) {
    const ContentLimits& limits = ContentLimits::Current();
    // The root is read at depth 0, so with a limit of 3 the depths 0, 1 and 2 pass and a fourth
    // level fails. Checking before the children are visited also bounds the recursion itself.
    if (budget.depth >= limits.maxTemplateDepth) {
        error = doc.Where(node) + ": objects nested more than " + std::to_string(limits.maxTemplateDepth) + " deep";
        return false;
    }
    // Counted before comparing, so exactly the limit is allowed. Unlike depth, this count never
    // goes down: it is the total for the whole template, and components draw on it too.
    if (++budget.nodes > limits.maxTemplateNodes) {
        error = doc.Where(node) + ": more than " + std::to_string(limits.maxTemplateNodes) + " objects and components";
        return false;
    }
    out.line = doc.LineOf(node);
    out.name = node.attribute("name").value();
    out.tag = node.attribute("tag").value();
    out.layer = node.attribute("layer").value();
    // A missing attribute means active. Otherwise pugixml looks only at the first character, so
    // "true", "yes" and "1" give true and a word such as "on" gives false.
    out.active = node.attribute("active").as_bool(true);
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_comment) {
            continue;
        }
        if (child.type() != pugi::node_element) {
            error = doc.Where(child) + ": text where an element must stand";
            return false;
        }
        const std::string_view kind = child.name();
        if (kind == "transform") {
            constexpr float EXTENT = ContentLimits::WORLD_EXTENT;
            // The first bad attribute ends the chain, so error keeps the reason for that one. A
            // second <transform> in the same object overwrites just the attributes it carries.
            if (!ParseVec3Attribute(doc, child, "position", EXTENT, out.position, error) ||
                !ParseVec3Attribute(doc, child, "rotation", ContentLimits::MAX_ROTATION, out.rotation, error) ||
                !ParseVec3Attribute(doc, child, "scale", EXTENT, out.scale, error)) {
                return false;
            }
        } else if (kind == "component") {
            if (++budget.nodes > ContentLimits::Current().maxTemplateNodes) {
                error = doc.Where(child) + ": more than " + std::to_string(ContentLimits::Current().maxTemplateNodes) +
                        " objects and components";
                return false;
            }
            out.components.emplace_back();
            if (!ParseComponent(doc, child, out.components.back(), error)) {
                return false;
            }
        } else if (kind == "object") {
            out.children.emplace_back();
            ++budget.depth;
            const bool parsed = ParseNode(doc, child, out.children.back(), budget, error);
            // Taken back before the result is looked at, so that siblings are measured from the
            // same depth: two objects side by side are no deeper than one.
            --budget.depth;
            if (!parsed) {
                return false;
            }
        } else {
            error = doc.Where(child) + ": unknown element <" + std::string(kind) + ">";
            return false;
        }
    }
    return true;
}

// Ties a template node to what was made from it, for the second pass. components runs parallel to
// node->components, and node points into the Template, so a record must not outlive the build.
struct BuiltNode {
    const TemplateNode* node;
    SceneObject* object;
    std::vector<Component*> components;
};

// Every component finds on its object the parts its type needs.
bool HasParts(const Template& tmpl, const TemplateNode& node, std::string& error) {
    for (const TemplateComponent& component : node.components) {
        // Find is used without a null check because BuildNode has already looked up each component
        // type of this node and stopped at an unknown one. Calling this earlier would break that.
        for (const std::string& part : ComponentRegistry::Find(component.type)->parts) {
            const bool found = std::any_of(node.components.begin(), node.components.end(),
                                           [&part](const TemplateComponent& other) { return other.type == part; });
            if (!found) {
                error = tmpl.Source() + ":" + std::to_string(component.line) + ": " + component.type + " needs a " +
                        part + " on its object";
                return false;
            }
        }
    }
    return true;
}

// Makes the object, then its components, then its children, so built lists parents before children
// and its first entry is the root. Fields are left alone until the whole tree stands.
bool BuildNode(Scene& scene, const Template& tmpl, const TemplateNode& node, SceneObject* parent,
               std::vector<BuiltNode>& built, std::string& error) {
    auto object = scene.CreateObject(node.name, parent, true);
    // Recorded at once so that a failed build can take away what it made.
    built.push_back(BuiltNode{&node, object.Get(), {}});
    const std::size_t index = built.size() - 1;
    object->SetTag(node.tag);
    // An empty layer name means none was given, and the object keeps the layer it was created
    // with.
    if (!node.layer.empty()) {
        const int layer = Layers::NameToLayer(node.layer);
        if (layer < 0) {
            error = tmpl.Source() + ":" + std::to_string(node.line) + ": unknown layer '" + node.layer + "'";
            return false;
        }
        object->SetLayer(layer);
    }
    Transform& transform = object->GetTransform();
    transform.SetLocalPosition(node.position);
    transform.SetLocalEulerAngles(node.rotation);
    transform.SetLocalScale(node.scale);
    for (const TemplateComponent& component : node.components) {
        const ComponentRegistry::Entry* type = ComponentRegistry::Find(component.type);
        if (type == nullptr) {
            error = tmpl.Source() + ":" + std::to_string(component.line) + ": unknown component type '" +
                    component.type + "'";
            return false;
        }
        // One component is added for each template entry, in the same order; SetFields pairs the
        // two lists by index and relies on this.
        built[index].components.push_back(type->create(*object));
    }
    // Checked after the loop, so a part may be listed after the component that needs it.
    if (!HasParts(tmpl, node, error)) {
        return false;
    }
    for (const TemplateNode& child : node.children) {
        if (!BuildNode(scene, tmpl, child, object.Get(), built, error)) {
            return false;
        }
    }
    if (!node.active) {
        object->SetActive(false);
    }
    return true;
}

// Runs once every object and component exists, so a value may refer to an object that comes later
// in the tree. The context supplies the root and the object that holds the component.
bool SetFields(const Template& tmpl, SceneObject& root, const std::vector<BuiltNode>& built, std::string& error) {
    for (const BuiltNode& entry : built) {
        FieldContext context{&root, entry.object};
        for (std::size_t i = 0; i < entry.components.size(); ++i) {
            const TemplateComponent& component = entry.node->components[i];
            const ComponentRegistry::Entry* type = ComponentRegistry::Find(component.type);
            for (const auto& [name, value] : component.fields) {
                std::string reason;
                if (!type->set(*entry.components[i], name, value, context, reason)) {
                    error = tmpl.Source() + ":" + std::to_string(component.line) + ": " + component.type + "." +
                            name + ": " + reason;
                    return false;
                }
            }
        }
    }
    return true;
}

// A tree built and taken away before it woke: its components heard no
// OnDestroy, so the references their fields hold (to objects of the same
// tree) are dropped here, or they would keep the tree alive in a cycle.
void TakeAwayUnwoken(Scene& scene, SceneObject& root) {
    std::vector<SceneObject*> pending{&root};
    // Walks the tree with a list of its own instead of recursion. The raw pointers stay valid
    // because objects are destroyed only after the walk.
    while (!pending.empty()) {
        SceneObject* object = pending.back();
        pending.pop_back();
        for (const auto& component : object->Components()) {
            ComponentRegistry::ClearReferences(*component);
        }
        for (const auto& child : object->Children()) {
            pending.push_back(child.get());
        }
    }
    scene.DestroyImmediate(root);
}

}  // namespace

// The XmlDocument lives only for this call, so whatever the template needs later, line numbers
// included, is copied into the result.
std::optional<Template> Template::Parse(std::string text, const std::string& sourceName, std::string& error) {
    XmlDocument doc;
    if (!doc.Parse(std::move(text), sourceName)) {
        error = doc.Error();
        return std::nullopt;
    }
    pugi::xml_node rootElement = doc.Root();
    if (std::strcmp(rootElement.name(), "object") != 0) {
        error = doc.Where(rootElement) + ": the root of a template must be <object>";
        return std::nullopt;
    }
    Template result;
    result.source = sourceName;
    // One budget serves the whole recursion, which makes the node limit apply to the template and
    // not to each object.
    ReadBudget budget;
    if (!ParseNode(doc, rootElement, result.root, budget, error)) {
        return std::nullopt;
    }
    return result;
}

// The shared core of all the ways to instantiate. It returns an unwoken tree, or an empty Ref with
// error set and the partial tree removed.
Ref<SceneObject> Template::Build(Scene& scene, SceneObject* parent, std::string& error) const {
    std::vector<BuiltNode> built;
    // The order matters: SetFields is reached only when BuildNode has succeeded, and by then
    // built.front() is the root.
    if (!BuildNode(scene, *this, root, parent, built, error) || !SetFields(*this, *built.front().object, built, error)) {
        if (!built.empty()) {
            TakeAwayUnwoken(scene, *built.front().object);
        }
        return Ref<SceneObject>();
    }
    return built.front().object->SelfRef();
}

Ref<SceneObject> Template::Instantiate(Scene& scene, SceneObject* parent, Vec3 position, Vec3 eulerAngles,
                                       std::string& error) const {
    Ref<SceneObject> object = Build(scene, parent, error);
    if (object) {
        // The world placement replaces the root's own position and rotation from the template,
        // while its scale stays. It is set before Wake so that creation hooks already see the
        // object where it belongs.
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(eulerAngles);
        scene.Wake(*object);
    }
    return object;
}

// Goes through the same Build as real instantiation, so it accepts just what that accepts. The
// scratch scene holds the tree for a moment, but Wake is not called on it.
bool Template::Validate(Scene& scratch, std::string& error) const {
    Ref<SceneObject> object = Build(scratch, nullptr, error);
    if (!object) {
        return false;
    }
    TakeAwayUnwoken(scratch, *object);
    return true;
}

Ref<SceneObject> Template::InstantiateLocal(Scene& scene, SceneObject* parent, std::string& error) const {
    Ref<SceneObject> object = Build(scene, parent, error);
    if (object) {
        scene.Wake(*object);
    }
    return object;
}

std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& name) {
    // Must be read before loading, since the other Load adds the name to the cache even when it
    // fails. A repeated request for a broken template then stays quiet.
    const bool known = cache.find(name) != cache.end();
    std::string error;
    auto loaded = Load(name, error);
    if (!loaded && !known) {
        Log::Warning(error);
    }
    return loaded;
}

// Reads and parses a name the first time only. Failures are cached with their message, so a
// missing file is not looked for again and a file added later goes unnoticed by this library.
std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& name, std::string& error) {
    auto it = cache.find(name);
    if (it == cache.end()) {
        Cached entry;
        auto text = resources.ReadText(name, ".xml");
        if (!text) {
            entry.error = "template " + name + " not found";
        } else if (auto parsed = Template::Parse(std::move(*text), name + ".xml", entry.error)) {
            entry.loaded = std::make_shared<const Template>(std::move(*parsed));
        }
        it = cache.emplace(name, std::move(entry)).first;
    }
    // Copied on success too, when it is empty, so an old message in the caller's string is
    // cleared.
    error = it->second.error;
    return it->second.loaded;
}

// Asks only whether the resource is there, without parsing: a malformed template exists, yet Load
// returns null for it.
bool TemplateLibrary::Exists(const std::string& name) const {
    return resources.Find(name, {".xml"}).has_value();
}

}  // namespace inkloop::platform
