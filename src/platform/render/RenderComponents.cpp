/*
 * Enters each render component in the ComponentRegistry under a string equal to its class name.
 * The strings are separate from the types, so renaming a class alone leaves the name that
 * templates use unchanged.
 */
#include "platform/render/RenderComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/OverlaySprite.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace inkloop::platform {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<ShapeRenderer>("ShapeRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<OverlaySprite>("OverlaySprite");
}

}  // namespace inkloop::platform
