#pragma once

#include <vector>

#include "platform/render/Renderer.h"

namespace inkloop::platform {

// A filled polygon in its object's local space, one colour. The outline is
// cut into triangles once each time its points change.
class ShapeRenderer final : public Renderer {
public:
    [[nodiscard]] platform::Color Color() const { return color; }
    void SetColor(platform::Color value) { color = value; }
    [[nodiscard]] const std::vector<Vec2>& Points() const { return points; }
    void SetPoints(std::vector<Vec2> outline);

    [[nodiscard]] Aabb Bounds() const override;
    void Render(Painter& painter, const Camera& camera) override;

    static void DeclareFields(FieldSet<ShapeRenderer>& fields);

private:
    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Vec2> points;
    std::vector<int> triangles;
    std::vector<Vec2> screenPoints;
};

}  // namespace inkloop::platform
