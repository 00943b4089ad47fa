#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace inkloop::platform {

// The project's named layers, 32 at most; layer 0 is "Default". Defined once
// at start-up from the physics settings and looked up by name.
class Layers final {
public:
    static constexpr int MAX_LAYERS = 32;
    static constexpr int DEFAULT_LAYER = 0;

    static void Define(int index, std::string name);
    static void Reset();
    // The layer's number, or -1 for an unknown name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    [[nodiscard]] static std::string_view LayerToName(int layer);
    // A bit mask of the named layers; unknown names add nothing.
    [[nodiscard]] static unsigned Mask(std::initializer_list<std::string_view> names);

private:
    static std::array<std::string, MAX_LAYERS>& Names();
};

}  // namespace inkloop::platform
