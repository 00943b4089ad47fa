/*
 * Keeps a collider's outlines as plain point lists and turns them into convex pieces only on
 * request. The setters, which template parsing also goes through, just replace points and mark the
 * shape dirty. Bounds and BuildPieces both work from the stored paths and the current offset.
 */
#include "platform/physics/PolygonCollider.h"

#include <cassert>

#include "platform/physics/PolygonDecomposer.h"

namespace inkloop::platform {

void PolygonCollider::DeclareFields(FieldSet<PolygonCollider>& fields) {
    DeclareColliderFields(fields);
    for (int i = 0; i < MAX_TEMPLATE_PATHS; ++i) {
        const std::string name = i == 0 ? "points" : "path" + std::to_string(i);
        fields.AddCustom(name, [i](PolygonCollider& target, std::string_view text, const FieldContext& context,
                                   std::string& error) {
            std::vector<Vec2> points;
            // Parsed into a local first, so text that fails leaves the collider's paths untouched.
            if (!field::Parse(text, points, context, error)) {
                return false;
            }
            // Grows but never shrinks, so fields may come in any order: "path3" on a collider with
            // one path makes four, with 1 and 2 empty.
            if (target.PathCount() <= i) {
                target.SetPathCount(i + 1);
            }
            target.SetPath(i, std::move(points));
            return true;
        }).Within(-ContentLimits::WORLD_EXTENT, ContentLimits::WORLD_EXTENT);
    }
}

void PolygonCollider::SetPathCount(int count) {
    assert(count >= 0);
    // Resizing can invalidate references handed out by GetPath and Points.
    paths.resize(static_cast<std::size_t>(count));
    MarkShapeDirty();
}

const std::vector<Vec2>& PolygonCollider::GetPath(int index) const {
    assert(index >= 0 && index < PathCount());
    return paths[static_cast<std::size_t>(index)];
}

void PolygonCollider::SetPath(int index, std::vector<Vec2> points) {
    assert(index >= 0 && index < PathCount());
    paths[static_cast<std::size_t>(index)] = std::move(points);
    MarkShapeDirty();
}

const std::vector<Vec2>& PolygonCollider::Points() const {
    static const std::vector<Vec2> none;
    return paths.empty() ? none : paths.front();
}

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
    if (paths.empty()) {
        paths.emplace_back();
    }
    paths.front() = std::move(points);
    MarkShapeDirty();
}

// Counts every stored point, even of paths with fewer than three, which yield no pieces.
WorldBounds PolygonCollider::Bounds() const {
    std::vector<Vec2> all;
    for (const auto& path : paths) {
        all.insert(all.end(), path.begin(), path.end());
    }
    return BoundsOfLocalPoints(all, Offset());
}

void PolygonCollider::BuildPieces(const Affine& toBody, std::vector<ShapePiece>& out) const {
    // Decomposed in the body's frame, so the pieces Box2D gets are the very
    // ones the shape check passed, scale and all.
    std::vector<std::vector<Vec2>> mapped;
    mapped.reserve(paths.size());
    for (const auto& path : paths) {
        auto& target = mapped.emplace_back();
        target.reserve(path.size());
        for (Vec2 p : path) {
            // The offset is added before the transform, so scale applies to it too: point 2,
            // offset 1 and scale 2 give 6, not 5.
            target.push_back(toBody.ApplyPoint(p + Offset()).XY());
        }
    }
    // All paths go in one call, so where they overlap they are merged instead of covered twice.
    for (const ConvexPiece& piece : PolygonDecomposer::Decompose(mapped)) {
        ShapePiece shape;
        shape.kind = ShapePiece::Kind::Polygon;
        shape.polygon = piece;
        out.push_back(shape);
    }
}

}  // namespace inkloop::platform
