#pragma once

#include <string>

#include "platform/render/Renderer.h"

namespace inkloop::platform {

// What a sprite without a picture draws.
enum class SpriteShape { Box, Circle, RoundedBox };

// A picture or a built-in shape of a drawn size (local units, centred on the
// object), tinted with a colour. The picture is a resource name ("Sprites/Bird")
// of an SVG or PNG, rasterised at the size it covers on screen; a missing
// picture is logged once and the shape is drawn instead.
class SpriteRenderer final : public Renderer {
public:
    [[nodiscard]] platform::Color Color() const { return color; }
    void SetColor(platform::Color value) { color = value; }
    [[nodiscard]] Vec2 Size() const { return size; }
    void SetSize(Vec2 value) { size = value; }
    [[nodiscard]] const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }
    [[nodiscard]] SpriteShape Shape() const { return shape; }
    void SetShape(SpriteShape value) { shape = value; }
    // Local units; for RoundedBox.
    [[nodiscard]] float CornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float value) { cornerRadius = value; }

    [[nodiscard]] Aabb Bounds() const override;
    void Render(Painter& painter, const Camera& camera) override;

    static void DeclareFields(FieldSet<SpriteRenderer>& fields);

private:
    void RenderShape(Painter& painter, const Camera& camera, const Affine& localToWorld) const;

    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 size{1.0f, 1.0f};
    std::string sprite;
    SpriteShape shape = SpriteShape::Box;
    float cornerRadius = 0.2f;
};

}  // namespace inkloop::platform
