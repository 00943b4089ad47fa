/*
 * Keeps a list of points and turns it into a stroke with a width and a colour at each point.
 * Render takes the points to world space, then to screen pixels, and measures the line there
 * before handing it to Painter::StrokePolyline. The three screen vectors are scratch that Render
 * refills whenever there is something to draw; as members they keep their memory between frames.
 * Bounds goes through the same WorldPoint, so box and drawing agree on useWorldSpace.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"

namespace inkloop::platform {

namespace {
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    assert(count >= 0);
    // With asserts compiled out, a negative count empties the line.
    positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    assert(index >= 0 && index < PositionCount() && "line position out of range");
    // With asserts compiled out, a bad index is ignored here, and GetPosition answers it with a
    // default Vec3.
    if (index >= 0 && index < PositionCount()) {
        positions[static_cast<std::size_t>(index)] = position;
    }
}

Vec3 LineRenderer::GetPosition(int index) const {
    assert(index >= 0 && index < PositionCount() && "line position out of range");
    return index >= 0 && index < PositionCount() ? positions[static_cast<std::size_t>(index)] : Vec3{};
}

Vec3 LineRenderer::WorldPoint(std::size_t i, const Affine& localToWorld) const {
    return useWorldSpace ? positions[i] : localToWorld.ApplyPoint(positions[i]);
}

Aabb LineRenderer::Bounds() const {
    const Affine m = GetTransform().LocalToWorldMatrix();
    // A line without points still has a box: the single point where its object stands.
    if (positions.empty()) {
        return Aabb::At(m.t);
    }
    Aabb box = Aabb::At(WorldPoint(0, m));
    for (std::size_t i = 1; i < positions.size(); ++i) {
        box.Encapsulate(WorldPoint(i, m));
    }
    // Half the wider end covers the stroke on either side: widths 0.1 and 0.4 pad by 0.2.
    const float pad = 0.5f * std::max(startWidth, endWidth);
    box.min -= Vec3{pad, pad, 0.0f};
    box.max += Vec3{pad, pad, 0.0f};
    return box;
}

void LineRenderer::Render(Painter& painter, const Camera& camera) {
    const std::size_t count = positions.size();
    if (count == 0) {
        return;
    }
    const Affine m = GetTransform().LocalToWorldMatrix();
    screenPoints.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        screenPoints[i] = camera.WorldToScreen(WorldPoint(i, m));
    }
    // Width and colour follow the fraction of the length drawn so far.
    float total = 0.0f;
    // The whole length has to be known before any point's fraction can be worked out, hence two
    // passes.
    for (std::size_t i = 1; i < count; ++i) {
        total += (screenPoints[i] - screenPoints[i - 1]).Magnitude();
    }
    screenWidths.resize(count);
    screenColors.resize(count);
    const float pixelsPerUnit = camera.PixelsPerUnit();
    float along = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            along += (screenPoints[i] - screenPoints[i - 1]).Magnitude();
        }
        // Points at 0, 30 and 100 pixels get t = 0, 0.3 and 1. A single point, or points that all
        // coincide, have no length and take the start values instead of 0 / 0.
        const float t = total > 0.0f ? along / total : 0.0f;
        screenWidths[i] = (startWidth + (endWidth - startWidth) * t) * pixelsPerUnit;
        screenColors[i] = Mix(startColor, endColor, t);
    }
    painter.StrokePolyline(screenPoints, screenWidths, screenColors, roundCaps);
}

void LineRenderer::DeclareFields(FieldSet<LineRenderer>& fields) {
    fields.Add("startWidth", &LineRenderer::startWidth)
        .Add("endWidth", &LineRenderer::endWidth)
        .Add("startColor", &LineRenderer::startColor)
        .Add("endColor", &LineRenderer::endColor)
        .Add("roundCaps", &LineRenderer::roundCaps)
        .Add("useWorldSpace", &LineRenderer::useWorldSpace);
    fields.AddCustom("positions", [](LineRenderer& line, std::string_view text, const FieldContext& context,
                                     std::string& error) {
        // Parsed into a local list first, so a malformed value leaves the line's points alone.
        std::vector<Vec2> points;
        if (!field::Parse(text, points, context, error)) {
            return false;
        }
        line.positions.assign(points.begin(), points.end());
        return true;
    });
    DeclareRendererFields(fields);
}

}  // namespace inkloop::platform
