/*
 * Takes a flat local point at z = 0 into the world, then through the camera to screen pixels.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Camera.h"

namespace inkloop::platform {

Vec2 Renderer::LocalToScreen(const Camera& camera, const Affine& localToWorld, Vec2 local) {
    return camera.WorldToScreen(localToWorld.ApplyPoint(Vec3{local.x, local.y, 0.0f}));
}

}  // namespace inkloop::platform
