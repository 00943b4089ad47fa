#pragma once

#include <memory>
#include <optional>
#include <string>

namespace inkloop::platform {
class Template;
}

namespace inkloop {

// The dot template that lines are built from, found by resource name through
// the game's template library.
class DotTemplate final {
public:
    DotTemplate() = delete;

    // The template, or null (logged by the library) when it is missing or the
    // name is empty.
    [[nodiscard]] static std::shared_ptr<const platform::Template> Load(const std::string& name);
    // Width of the dot's drawn sprite times the template's own x scale; empty
    // when the template is missing or has no sprite.
    [[nodiscard]] static std::optional<float> SpriteWidth(const std::string& name);
};

}  // namespace inkloop
