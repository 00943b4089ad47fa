#pragma once

namespace inkloop {

// Registers the drawing's behaviours and its small effects under their
// template names: "DotLineFactory", "DrawingLine", "KeyFlashMoving" and
// "MagnifyGlass".
class DrawingComponents final {
public:
    DrawingComponents() = delete;
    static void Register();
};

}  // namespace inkloop
