#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace inkloop::platform {

// Outlines of the built-in shapes, centred on the origin, wound positively.
class ShapeOutline final {
public:
    [[nodiscard]] static std::vector<Vec2> Box(Vec2 halfSize);
    [[nodiscard]] static std::vector<Vec2> Ellipse(Vec2 radii, int segments);
    // Corners rounded with `radius`, kept within half the shorter side.
    [[nodiscard]] static std::vector<Vec2> RoundedBox(Vec2 halfSize, float radius, int segmentsPerCorner);
    // Enough segments that no chord strays more than a quarter pixel from the curve.
    [[nodiscard]] static int SegmentsFor(float radiusPixels);
};

}  // namespace inkloop::platform
