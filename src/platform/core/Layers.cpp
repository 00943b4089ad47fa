/*
 * Keeps one process-wide table of names indexed by layer number and turns names into numbers or
 * bit masks. The table is built on first use, and a slot nobody has named holds an empty string.
 * Lookups scan upwards from slot 0, so the lowest number wins when two slots share a name.
 */
#include "platform/core/Layers.h"

#include <cassert>

namespace inkloop::platform {

std::array<std::string, Layers::MAX_LAYERS>& Layers::Names() {
    static std::array<std::string, MAX_LAYERS> names = [] {
        std::array<std::string, MAX_LAYERS> initial;
        initial[DEFAULT_LAYER] = "Default";
        return initial;
    }();
    return names;
}

void Layers::Define(int index, std::string name) {
    assert(index >= 0 && index < MAX_LAYERS);
    Names()[static_cast<std::size_t>(index)] = std::move(name);
}

void Layers::Reset() {
    for (auto& name : Names()) {
        name.clear();
    }
    Names()[DEFAULT_LAYER] = "Default";
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots are empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < MAX_LAYERS; ++i) {
        if (Names()[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= MAX_LAYERS) {
        return {};
    }
    return Names()[static_cast<std::size_t>(layer)];
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // Names on layers 0 and 3 give 1 | 8 = 9.
            mask |= 1u << layer;
        }
    }
    return mask;
}

}  // namespace inkloop::platform
