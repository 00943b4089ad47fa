#pragma once

#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Rect.h"

namespace inkloop::platform {

class Scene;

// What part of its viewport a camera draws: all of it, or the ellipse
// inscribed in it (a magnifier's round view), feathered at its rim.
enum class ViewportShape { Rectangle, Ellipse };

// An orthographic view of the world looking down -z onto the drawing plane,
// centred on its object's position and turned with its rotation about z.
// orthographicSize is half the visible height in world units; the visible
// width follows the aspect of its viewport, the part of the screen it draws
// into (the whole screen unless set). Screen points are pixels from the
// top-left corner, y down (see Screen).
class Camera final : public Component {
public:
    static constexpr float DEFAULT_SIZE = 5.0f;
    static constexpr unsigned ALL_LAYERS = 0xFFFFFFFFu;

    [[nodiscard]] float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float halfHeight);
    [[nodiscard]] platform::Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(platform::Color color) { backgroundColor = color; }
    // Cameras draw in rising depth; only the first clears the screen.
    [[nodiscard]] int Depth() const { return depth; }
    void SetDepth(int value) { depth = value; }
    // A bit per layer: which objects this camera draws. In a template, a
    // number or layer names: "Default Line" draws those, "!Overlay" all but it.
    [[nodiscard]] unsigned CullingMask() const { return cullingMask; }
    void SetCullingMask(unsigned mask) { cullingMask = mask; }

    // The viewport as fractions of the screen, from its top-left corner.
    [[nodiscard]] Rect Viewport() const { return viewport; }
    void SetViewport(Rect fractions) { viewport = fractions; }
    // The viewport in screen pixels.
    [[nodiscard]] Rect PixelRect() const;
    [[nodiscard]] bool CoversScreen() const { return viewport == Rect{0.0f, 0.0f, 1.0f, 1.0f}; }

    // The point of the drawing plane (z = 0) under a screen pixel.
    [[nodiscard]] Vec3 ScreenToWorld(Vec2 screenPixels) const;
    [[nodiscard]] Vec2 WorldToScreen(Vec3 world) const;
    [[nodiscard]] float PixelsPerUnit() const;
    [[nodiscard]] float ViewHeight() const { return 2.0f * orthographicSize; }
    [[nodiscard]] float ViewWidth() const;
    [[nodiscard]] ViewportShape Shape() const { return shape; }
    void SetShape(ViewportShape value) { shape = value; }

    // The enabled cameras of active objects, by depth, then in scene order.
    [[nodiscard]] static std::vector<Ref<Camera>> All(const Scene& scene);
    // The first of All, or null.
    [[nodiscard]] static Ref<Camera> Main(const Scene& scene);

    static void DeclareFields(FieldSet<Camera>& fields);

private:
    ViewportShape shape = ViewportShape::Rectangle;
    float orthographicSize = DEFAULT_SIZE;
    platform::Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    int depth = 0;
    unsigned cullingMask = ALL_LAYERS;
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace inkloop::platform
