#pragma once

#include <array>
#include <string>

#include "game/LevelFile.h"

namespace inkloop {

class LevelDocument;

// What the editor's palette places: a shipped template with the name its
// special handling wants (the start and final rings, the bird) and the scale
// a new one starts with.
struct PaletteEntry {
    const char* label;        // on the palette button
    const char* icon;         // its picture, Sprites/UI/Editor/...
    const char* namePrefix;   // the placement is named namePrefix_N (the bird: just the prefix)
    const char* asset;        // the template below Prefabs/, "_" for "/"
    platform::Vec3 scale;
    bool scalable = true;     // the bird keeps its template's scale
    bool uniformScale = true; // rings and circles keep their shape; boxes and zones take width and height apart
    bool single = false;      // one to a level: placing it again moves the one there
};

class EditorPalette final {
public:
    static constexpr int ENTRY_COUNT = 14;
    [[nodiscard]] static const std::array<PaletteEntry, ENTRY_COUNT>& Entries();
    // The entry a placement was made from (by its template and name), or null.
    [[nodiscard]] static const PaletteEntry* EntryOf(const LevelPlacement& placement);
    // A new placement of the entry at a point, named so it is unique in the document.
    [[nodiscard]] static LevelPlacement Make(const PaletteEntry& entry, platform::Vec3 position,
                                             const LevelDocument& document);
};

}  // namespace inkloop
