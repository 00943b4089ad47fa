/*
 * Holds the fixed table of what can be placed, and maps both ways between its entries and a
 * level's placements. Make() turns an entry into a placement, and EntryOf() finds the entry again
 * from the name and template, which is how the editor learns how an object may be scaled. Entries
 * are known elsewhere by index and by address, so the table's order matters and it must stay a
 * single static object.
 */
#include "editor/EditorPalette.h"

#include "editor/LevelDocument.h"
#include "game/Constants.h"

namespace inkloop {

const std::array<PaletteEntry, EditorPalette::ENTRY_COUNT>& EditorPalette::Entries() {
    // Rows that stop after the scale take the defaults: scalable, in proportion, and any number to
    // a level.
    static const std::array<PaletteEntry, ENTRY_COUNT> entries{{
        {"Start ring", "Sprites/UI/Editor/StartRing", "Lines_InitLine", "Lines_Ring", {1, 1, 1}},
        {"Final ring", "Sprites/UI/Editor/FinalRing", "Lines_Final", "Lines_FinalRing", {1, 1, 1}},
        {"Ring", "Sprites/UI/Editor/Ring", "Ring", "Lines_Ring", {1, 1, 1}},
        {"Bird", "Sprites/UI/Editor/Bird", "Birds_Player", "Birds_Player1", {1, 1, 1}, false, true, true},
        {"Box", "Sprites/UI/Editor/Box", "Box", "Obstacles_Box", {2, 0.5f, 1}, true, false},
        {"Loose box", "Sprites/UI/Editor/LooseBox", "BoxDynamic", "Obstacles_BoxDynamic", {1, 1, 1}, true, false},
        {"Loose ball", "Sprites/UI/Editor/LooseBall", "CircleDynamic", "Obstacles_CircleDynamic", {0.5f, 0.5f, 1}},
        {"Light ball", "Sprites/UI/Editor/LightBall", "BallLight", "Obstacles_BallLight", {0.5f, 0.5f, 1}},
        {"Platform", "Sprites/UI/Editor/Platform", "MovingPlatform", "Platforms_MovingPlatform", {1, 1, 1}},
        {"Lift", "Sprites/UI/Editor/Lift", "MovingPlatformVertical", "Platforms_MovingPlatformVertical", {1, 1, 1}},
        {"Stopper", "Sprites/UI/Editor/Stopper", "Stopper", "Platforms_Stopper", {1, 1, 1}, true, false},
        {"No-draw", "Sprites/UI/Editor/NoDraw", "NoDraw", "Zones_NoDraw", {3, 2, 1}, true, false},
        {"Bound", "Sprites/UI/Editor/Bound", "Bound", "Bounds_Bound", {16, 1, 1}, true, false},
        {"Bird bound", "Sprites/UI/Editor/BirdBound", "PlayerBound", "Bounds_PlayerBound", {16, 1, 1}, true, false},
    }};
    return entries;
}

// A match of both name and template wins; otherwise the first entry with that template does.
// Lines_Ring serves two entries: "Ring_2" finds Ring, while an unfamiliar name with that template
// falls back to Start ring, the earlier row.
const PaletteEntry* EditorPalette::EntryOf(const LevelPlacement& placement) {
    const PaletteEntry* byAsset = nullptr;
    for (const PaletteEntry& entry : Entries()) {
        if (placement.name.rfind(entry.namePrefix, 0) == 0 && placement.asset == entry.asset) {
            return &entry;
        }
        if (byAsset == nullptr && placement.asset == entry.asset) {
            byAsset = &entry;
        }
    }
    // The bird's template is the chosen bird's, whatever the file names.
    if (placement.name.rfind(Constants::BIRD_PREFIX, 0) == 0) {
        // Index 3 is the Bird row, so that row must keep its place in the table.
        return &Entries()[3];
    }
    return byAsset;
}

LevelPlacement EditorPalette::Make(const PaletteEntry& entry, platform::Vec3 position, const LevelDocument& document) {
    LevelPlacement placement;
    // A single entry takes the bare prefix, with no number to tell it from others; the rest ask
    // the document for a free name.
    placement.name = entry.single ? std::string(entry.namePrefix) : document.UniqueName(entry.namePrefix);
    placement.asset = entry.asset;
    placement.templatePath = LevelFile::TemplatePathOf(entry.asset);
    placement.position = position;
    placement.scale = entry.scale;
    return placement;
}

}  // namespace inkloop
