#pragma once

namespace inkloop::platform {

// Makes Camera, SpriteRenderer, ShapeRenderer and LineRenderer known to
// templates under their own names. Call once at start-up.
void RegisterRenderComponents();

}  // namespace inkloop::platform
