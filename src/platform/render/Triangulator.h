#pragma once

#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace inkloop::platform {

// Cuts a simple polygon (either winding) into triangles by ear clipping.
// Returns indices into the outline, three a triangle. A self-crossing
// outline still gets triangles covering it, though not exactly.
class Triangulator final {
public:
    [[nodiscard]] static std::vector<int> Triangulate(std::span<const Vec2> outline);
    // Twice the signed area: positive when the outline turns from +x towards +y.
    [[nodiscard]] static float SignedArea2(std::span<const Vec2> outline);
};

}  // namespace inkloop::platform
