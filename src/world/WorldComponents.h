#pragma once

namespace inkloop {

// Registers the world's behaviours under their template names: "DotLine",
// "LineBody", "DynamicObject", "MovingPlatform", "BoundCollider", "DrawBounds".
class WorldComponents final {
public:
    WorldComponents() = delete;
    static void Register();
};

}  // namespace inkloop
