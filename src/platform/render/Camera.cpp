/*
 * Converts between screen pixels and the drawing plane, lists a scene's cameras in drawing order,
 * and reads a camera's settings from template text. Both conversions go through PixelRect and
 * PixelsPerUnit, so a change of viewport, screen size or orthographicSize counts from the next
 * call, with nothing to refresh. Main is the front of All, which filters and sorts anew on each
 * call. The custom field parsers write to the camera only once a value has passed, so a refused
 * one leaves it as it was.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <string>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"

namespace inkloop::platform {

namespace {
// Layer names: those listed, or with "!" before each, every layer but those.
bool ParseLayerMask(std::string_view text, unsigned& out, std::string& error) {
    // Two masks are gathered so that a mix of plain and "!" names can be told apart after the
    // loop.
    unsigned shown = 0;
    unsigned hidden = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t begin = text.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it: find_first_of gives npos, which min turns into the
        // text's end.
        const size_t end = std::min(text.find_first_of(" \t", begin), text.size());
        std::string_view word = text.substr(begin, end - begin);
        at = end;
        const bool excluded = word.starts_with('!');
        word.remove_prefix(excluded ? 1 : 0);
        const int layer = Layers::NameToLayer(word);
        if (layer < 0) {
            error = "cullingMask: no layer named '" + std::string(word) + "'";
            return false;
        }
        (excluded ? hidden : shown) |= 1u << layer;
    }
    if (shown != 0 && hidden != 0) {
        error = "cullingMask lists the layers drawn or those left out, not both";
        return false;
    }
    // If Overlay were layer 5, "!Overlay" would give 0xFFFFFFDF. Text without names gives 0, no
    // layer at all.
    out = hidden != 0 ? Camera::ALL_LAYERS & ~hidden : shown;
    return true;
}

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * DEG_TO_RAD);
    const float s = std::sin(degrees * DEG_TO_RAD);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Camera::SetOrthographicSize(float halfHeight) {
    assert(halfHeight > 0.0f && "a camera needs a visible height");
    // With asserts compiled out, zero, negative and NaN sizes become the default, which keeps
    // PixelsPerUnit from dividing by zero.
    orthographicSize = halfHeight > 0.0f ? halfHeight : DEFAULT_SIZE;
}

Rect Camera::PixelRect() const {
    const auto w = static_cast<float>(Screen::Width());
    const auto h = static_cast<float>(Screen::Height());
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

// A viewport 1080 pixels high with a half height of 5 gives 1080 / 10 = 108 pixels a unit.
float Camera::PixelsPerUnit() const { return PixelRect().height / (2.0f * orthographicSize); }

float Camera::ViewWidth() const { return PixelRect().width / PixelsPerUnit(); }

Vec3 Camera::ScreenToWorld(Vec2 screenPixels) const {
    const Vec2 centre = PixelRect().Center();
    // Screen y runs down and world y up, so y is subtracted the other way round.
    const Vec2 fromCentre{screenPixels.x - centre.x, centre.y - screenPixels.y};
    const Vec2 offset = Rotate(fromCentre / PixelsPerUnit(), GetTransform().RotationZ());
    const Vec3 eye = GetTransform().Position();
    return {eye.x + offset.x, eye.y + offset.y, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    const Vec3 eye = GetTransform().Position();
    // Undoes ScreenToWorld step by step: turn by the opposite angle, scale to pixels, flip y. The
    // point's depth plays no part.
    const Vec2 offset = Rotate(Vec2{world.x - eye.x, world.y - eye.y}, -GetTransform().RotationZ()) * PixelsPerUnit();
    const Vec2 centre = PixelRect().Center();
    return {centre.x + offset.x, centre.y - offset.y};
}

std::vector<Ref<Camera>> Camera::All(const Scene& scene) {
    std::vector<Ref<Camera>> cameras = scene.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](const Ref<Camera>& camera) { return !camera->IsActiveAndEnabled(); });
    // The sort must be stable: among cameras of equal depth, scene order decides which one Main
    // returns.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    return cameras;
}

Ref<Camera> Camera::Main(const Scene& scene) {
    std::vector<Ref<Camera>> cameras = All(scene);
    return cameras.empty() ? Ref<Camera>() : cameras.front();
}

void Camera::DeclareFields(FieldSet<Camera>& fields) {
    fields.Add("backgroundColor", &Camera::backgroundColor).Add("depth", &Camera::depth);
    fields.AddCustom("orthographicSize", [](Camera& camera, std::string_view text, const FieldContext& context,
                                            std::string& error) {
        float size = 0.0f;
        if (!field::Parse(text, size, context, error)) {
            return false;
        }
        // Written as a negation so that NaN is refused too.
        if (!(size > 0.0f)) {
            error = "orthographicSize must be above 0";
            return false;
        }
        camera.orthographicSize = size;
        return true;
    });
    fields.AddCustom("cullingMask", [](Camera& camera, std::string_view text, const FieldContext& context,
                                       std::string& error) {
        // A number is tried before layer names; -1 sets all 32 bits, the same as ALL_LAYERS.
        if (const std::optional<int> mask = field::ParseInt(text)) {
            camera.cullingMask = static_cast<unsigned>(*mask);
            return true;
        }
        return ParseLayerMask(text, camera.cullingMask, error);
    });
    fields.AddCustom("viewportShape", [](Camera& camera, std::string_view text, const FieldContext&,
                                         std::string& error) {
        if (text == "rectangle" || text == "ellipse") {
            camera.shape = text == "ellipse" ? ViewportShape::Ellipse : ViewportShape::Rectangle;
            return true;
        }
        error = "viewportShape is rectangle or ellipse, not '" + std::string(text) + "'";
        return false;
    });
}

}  // namespace inkloop::platform
