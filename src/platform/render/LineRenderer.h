#pragma once

#include <vector>

#include "platform/render/Renderer.h"

namespace inkloop::platform {

// A polyline through its positions (world units, or the object's local space
// when useWorldSpace is false). Width and colour run from their start to their
// end values along the line's length; widths are world units whatever the
// object's scale.
class LineRenderer final : public Renderer {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    platform::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool roundCaps = true;
    bool useWorldSpace = true;

    [[nodiscard]] int PositionCount() const { return static_cast<int>(positions.size()); }
    // New positions start at the origin; a smaller count drops the last ones.
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 position);
    [[nodiscard]] Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    [[nodiscard]] const std::vector<Vec3>& Positions() const { return positions; }
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(platform::Color color) { startColor = endColor = color; }

    [[nodiscard]] Aabb Bounds() const override;
    void Render(Painter& painter, const Camera& camera) override;

    static void DeclareFields(FieldSet<LineRenderer>& fields);

private:
    [[nodiscard]] Vec3 WorldPoint(std::size_t i, const Affine& localToWorld) const;

    std::vector<Vec3> positions;
    std::vector<Vec2> screenPoints;
    std::vector<float> screenWidths;
    std::vector<platform::Color> screenColors;
};

}  // namespace inkloop::platform
