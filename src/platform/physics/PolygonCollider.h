#pragma once

#include "platform/physics/Collider.h"

namespace inkloop::platform {

// One or more closed paths in local space, filled by the nonzero rule:
// crossings, repeated points and overlapping paths are allowed. The paths are
// cut into convex pieces by PolygonDecomposer when the shape is rebuilt,
// before the next step or query, so setting points every frame costs one
// decomposition a step at most.
class PolygonCollider final : public Collider {
public:
    // Template fields "points" (path 0) and "path1" up to this many paths.
    static constexpr int MAX_TEMPLATE_PATHS = 8;

    static void DeclareFields(FieldSet<PolygonCollider>& fields);

    [[nodiscard]] int PathCount() const { return static_cast<int>(paths.size()); }
    // Keeps the first n paths; new paths are empty.
    void SetPathCount(int count);
    [[nodiscard]] const std::vector<Vec2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vec2> points);
    // Path 0; a collider without paths gets one.
    [[nodiscard]] const std::vector<Vec2>& Points() const;
    void SetPoints(std::vector<Vec2> points);

    [[nodiscard]] WorldBounds Bounds() const override;
    void BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const override;

private:
    std::vector<std::vector<Vec2>> paths{1};
};

}  // namespace inkloop::platform
