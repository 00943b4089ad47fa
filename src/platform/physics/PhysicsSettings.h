#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Layers.h"

namespace inkloop::platform {

class Resources;

// The named layers and which of them collide, read from the content file
// "Settings/Physics.xml":
//   <Physics>
//     <Layer index="0" name="Default" collidesWith="Default Wall"/>
//     <Layer index="8" name="Wall" collidesWith="Default"/>
//   </Physics>
// The matrix is symmetric: two layers collide when either names the other.
// It governs contacts and triggers alike; queries use their own masks.
//
// A layer marked onDemand="true" holds colliders that are many and meet few
// others (the dots and bands of lines, say): each convex piece of them enters
// the broad phase only while a collider of a layer it collides with comes
// near, and costs nothing there otherwise. Queries, masses and callbacks see
// them as always present. Two onDemand layers may not collide.
class PhysicsSettings final {
public:
    static constexpr const char* RESOURCE_NAME = "Settings/Physics";

    struct Layer {
        int index = 0;
        std::string name;
    };

    // Only "Default", which collides with itself.
    PhysicsSettings();

    // Reads the settings and defines their layers (Layers::Define). A missing
    // or defective file logs one line and gives the defaults.
    [[nodiscard]] static PhysicsSettings Load(const Resources& resources);
    // On a defect returns nothing and sets error to "source:line: reason".
    [[nodiscard]] static std::optional<PhysicsSettings> Parse(std::string text, const std::string& sourceName,
                                                              std::string& error);

    // Replaces the project's layer names with these.
    void DefineLayers() const;

    [[nodiscard]] const std::vector<Layer>& LayerList() const { return layers; }
    [[nodiscard]] bool Collides(int layerA, int layerB) const;
    // The layers that collide with `layer`, one bit a layer.
    [[nodiscard]] unsigned CollisionMask(int layer) const;
    void SetCollides(int layerA, int layerB, bool collide);
    [[nodiscard]] bool IsOnDemand(int layer) const;
    // The on-demand layers, one bit a layer.
    [[nodiscard]] unsigned OnDemandMask() const { return onDemand; }
    void SetOnDemand(int layer, bool value);

private:
    std::vector<Layer> layers;
    std::array<unsigned, Layers::MAX_LAYERS> matrix{};
    unsigned onDemand = 0;
};

}  // namespace inkloop::platform
