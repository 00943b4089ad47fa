#pragma once

#include <string>
#include <vector>

#include "game/LevelFile.h"

namespace inkloop {

// Writes placements as a level file in the form the shipped levels have, one
// object element with one placement element for each:
//   <Object name="Box_1" asset="Obstacles_Box">
//     <Placement><position><x>1.5</x>...</position><rotation>...</rotation><scale>...</scale></Placement>
//   </Object>
// Every component is written, as its shortest exact decimal, so LevelFile::Parse
// gives back the same names, assets and values.
class LevelFileWriter final {
public:
    [[nodiscard]] static std::string Write(const std::vector<LevelPlacement>& placements);
};

}  // namespace inkloop
