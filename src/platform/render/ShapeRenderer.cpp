/*
 * Keeps a polygon with its triangles and hands both to the painter in screen pixels. Points and
 * triangles change together in SetPoints, which the "points" field goes through as well, so the
 * triangle indices stay in step with the points.
 */
#include "platform/render/ShapeRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/Triangulator.h"

namespace inkloop::platform {

void ShapeRenderer::SetPoints(std::vector<Vec2> outline) {
    points = std::move(outline);
    triangles = Triangulator::Triangulate(points);
}

Aabb ShapeRenderer::Bounds() const {
    const Affine m = GetTransform().LocalToWorldMatrix();
    if (points.empty()) {
        // With no points the box shrinks to the object's own position.
        return Aabb::At(m.t);
    }
    // Starts from a real point, so the box does not stretch to the object's origin when the
    // outline lies away from it.
    Aabb box = Aabb::At(m.ApplyPoint(points.front()));
    for (Vec2 p : points) {
        box.Encapsulate(m.ApplyPoint(p));
    }
    return box;
}

void ShapeRenderer::Render(Painter& painter, const Camera& camera) {
    if (points.size() < 3 || color.a <= 0.0f) {
        return;
    }
    const Affine m = GetTransform().LocalToWorldMatrix();
    // The buffer is a member so that its memory is reused from frame to frame. Points keep their
    // places in it, which lets the stored triangle indices apply unchanged.
    screenPoints.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        screenPoints[i] = LocalToScreen(camera, m, points[i]);
    }
    painter.FillTriangulated(screenPoints, triangles, color);
}

void ShapeRenderer::DeclareFields(FieldSet<ShapeRenderer>& fields) {
    fields.Add("color", &ShapeRenderer::color);
    fields.AddCustom("points", [](ShapeRenderer& shape, std::string_view text, const FieldContext& context,
                                  std::string& error) {
        // Parsed into a local list first, so text that cannot be read leaves the shape as it was.
        std::vector<Vec2> outline;
        if (!field::Parse(text, outline, context, error)) {
            return false;
        }
        shape.SetPoints(std::move(outline));
        return true;
    });
    DeclareRendererFields(fields);
}

}  // namespace inkloop::platform
