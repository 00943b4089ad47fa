#pragma once

#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace inkloop::platform {
class Resources;
}

namespace inkloop {

// One placement of an object named by a level file.
struct LevelPlacement {
    std::string name;
    std::string asset;         // the template path below "Prefabs/", "_" for "/"
    std::string templatePath;  // "Prefabs/" + asset with every "_" replaced by "/"
    platform::Vec3 position;
    platform::Vec3 rotation;
    platform::Vec3 scale;
    int line = 0;
};

// A level file read as a whole and checked before anything is built:
//   <scene>
//     <Box name="Box_1" asset="Obstacles_Box">
//       <placement><position><x>1.5</x><y>-2</y></position><scale>...</scale></placement>
//     </Box>
//   </scene>
// Position, rotation and scale start at (0, 0, 0) for each object element and
// carry over between its placement elements.
class LevelFile final {
public:
    // The placements in document order, or nothing with error = "file:line: reason".
    [[nodiscard]] static std::optional<std::vector<LevelPlacement>> Parse(std::string text,
                                                                          const std::string& sourceName,
                                                                          std::string& error);
    [[nodiscard]] static std::string TemplatePathOf(const std::string& asset);

    // Whether a file of the Levels folder ("Levels/12.xml") is a level: its
    // number, with no leading zero, and ".xml". Anything else there (a README,
    // an editor's backup) is no level and must not shift the fold of display
    // levels onto files that do not exist.
    [[nodiscard]] static bool IsLevelFileName(std::string_view file);
    // How many level files the content's Levels folder holds.
    [[nodiscard]] static int CountIn(const platform::Resources& resources);
};

}  // namespace inkloop
