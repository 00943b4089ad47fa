#pragma once

#include <cstdint>

namespace inkloop {

// Drawing, the bird, the lines and the lose watch act only while BEGIN.
enum class GAME_STATE : std::int32_t {
    BEGIN = 0,  // a level is being played
    END = 1,    // the level is over
};

}  // namespace inkloop
