#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

class Resources;
class Scene;
class SceneObject;

// An object tree read from a template file:
//   <object name="Box" tag="ObstacleStatic" layer="Obstacle" active="true">
//     <transform position="0 0 0" rotation="0 0 30" scale="1 1 1"/>
//     <component type="BoxCollider" size="1 1"/>
//     <object name="Child"> ... </object>
//   </object>
// A field may also be written as <field name="points">...</field> inside its component.
struct TemplateComponent {
    std::string type;
    std::vector<std::pair<std::string, std::string>> fields;
    int line = 0;
};

struct TemplateNode {
    std::string name;
    std::string tag;
    std::string layer;
    bool active = true;
    Vec3 position;
    Vec3 rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    int line = 0;
};

class Template final {
public:
    // Parses template text; on failure returns nothing and sets error to "source:line: reason".
    [[nodiscard]] static std::optional<Template> Parse(std::string text, const std::string& sourceName,
                                                       std::string& error);

    [[nodiscard]] const TemplateNode& Root() const { return root; }
    [[nodiscard]] const std::string& Source() const { return source; }

    // Builds the tree under parent at a world position and rotation, sets every
    // field, then wakes it: creation hooks run once the whole tree is in place.
    // On a defect nothing stays in the scene and error says where.
    [[nodiscard]] Ref<SceneObject> Instantiate(Scene& scene, SceneObject* parent, Vec3 position, Vec3 eulerAngles,
                                               std::string& error) const;
    // Builds the tree with its fields set but does not wake it: the caller may
    // adjust it and then calls Scene::Wake.
    [[nodiscard]] Ref<SceneObject> InstantiateDormant(Scene& scene, SceneObject* parent, std::string& error) const {
        return Build(scene, parent, error);
    }
    // Builds the tree without waking it and takes it away again: every
    // component type, layer, field value and reference is checked.
    [[nodiscard]] bool Validate(Scene& scratch, std::string& error) const;
    // Instantiates at the template's own local placement under parent.
    [[nodiscard]] Ref<SceneObject> InstantiateLocal(Scene& scene, SceneObject* parent, std::string& error) const;

private:
    [[nodiscard]] Ref<SceneObject> Build(Scene& scene, SceneObject* parent, std::string& error) const;

    std::string source;
    TemplateNode root;
};

// Loads templates by resource name ("Prefabs/Obstacles/Box") and keeps them.
class TemplateLibrary final {
public:
    explicit TemplateLibrary(const Resources& resources) : resources(resources) {}

    // The template, or null (logged once per name) when it is missing or malformed.
    [[nodiscard]] std::shared_ptr<const Template> Load(const std::string& name);
    // Like Load, but says why a template is unusable and logs nothing.
    [[nodiscard]] std::shared_ptr<const Template> Load(const std::string& name, std::string& error);
    [[nodiscard]] bool Exists(const std::string& name) const;

private:
    struct Cached {
        std::shared_ptr<const Template> loaded;
        std::string error;
    };
    const Resources& resources;
    std::map<std::string, Cached, std::less<>> cache;
};

}  // namespace inkloop::platform
