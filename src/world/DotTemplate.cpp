/*
 * Looks up a dot template through the bound game context and measures its dot from the template's
 * field text alone, without placing an object in a scene.
 */
#include "world/DotTemplate.h"

#include "game/GameContext.h"
#include "platform/content/FieldSet.h"
#include "platform/content/Template.h"
#include "platform/render/SpriteRenderer.h"

namespace inkloop {

std::shared_ptr<const platform::Template> DotTemplate::Load(const std::string& name) {
    // Templates() is reached only once a context is bound; callers get null before that.
    if (name.empty() || !GameContext::IsBound()) {
        return nullptr;
    }
    return GameContext::Templates().Load(name);
}

std::optional<float> DotTemplate::SpriteWidth(const std::string& name) {
    auto prefab = Load(name);
    if (!prefab) {
        return std::nullopt;
    }
    const platform::TemplateNode& root = prefab->Root();
    // Only the root's own components are searched, and the first sprite renderer decides the
    // result.
    for (const platform::TemplateComponent& component : root.components) {
        if (component.type != "SpriteRenderer") {
            continue;
        }
        // The sprite's own fields, read the way the template loader reads them.
        platform::FieldSet<platform::SpriteRenderer> fields;
        platform::SpriteRenderer::DeclareFields(fields);
        platform::SpriteRenderer sprite;
        for (const auto& [fieldName, text] : component.fields) {
            std::string error;
            // Other fields are skipped unparsed; without a "size" entry the renderer's default
            // size stands.
            if (fieldName == "size" && !fields.Set(sprite, fieldName, text, platform::FieldContext{}, error)) {
                return std::nullopt;
            }
        }
        // A size of 0.5 under a root scale of 0.4 gives 0.2.
        return sprite.Size().x * root.scale.x;
    }
    return std::nullopt;
}

}  // namespace inkloop
