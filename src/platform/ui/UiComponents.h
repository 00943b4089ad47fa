#pragma once

namespace inkloop::platform {

// Makes UiRect, Canvas, Image, Text, Button, Slider, CanvasGroup and UIElement
// known to templates under their own names. Call once at start-up.
void RegisterUiComponents();

}  // namespace inkloop::platform
