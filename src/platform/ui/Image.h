#pragma once

#include <string>

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/render/SpriteRenderer.h"

namespace inkloop::platform {

class Painter;
struct UiNode;

// Fills its object's UiRect with a picture (an SVG or PNG resource name) or,
// without one, a built-in shape, tinted with its colour and the opacity of
// the canvas groups above. A raycast target catches the pointer.
class Image final : public Component {
public:
    SpriteShape shape = SpriteShape::Box;
    // Canvas units; for RoundedBox.
    float cornerRadius = 0.0f;
    bool raycastTarget = true;

    [[nodiscard]] platform::Color Color() const { return color; }
    void SetColor(platform::Color value) { color = value; }
    [[nodiscard]] const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }

    void Draw(Painter& painter, const UiNode& node) const;

    static void DeclareFields(FieldSet<Image>& fields);

private:
    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite;
};

}  // namespace inkloop::platform
