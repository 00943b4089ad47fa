#pragma once

#include "platform/content/FieldSet.h"

namespace inkloop {

// Per-level settings, "LevelConfigs/" + real level.
struct LevelConfig {
    bool initLineStatic = false;   // the start line is kinematic, else dynamic
    bool finalLineStatic = false;  // the final line likewise
    int initPlayerStatus = 1;      // the bird's animation status at level start
    int theme = 0;                 // "ThemeConfigs/" + theme for this level; 0 keeps the scene's theme

    static constexpr const char* TYPE_NAME = "LevelConfig";
    static void DeclareFields(platform::FieldSet<LevelConfig>& fields) {
        fields.Add("initLineStatic", &LevelConfig::initLineStatic)
            .Add("finalLineStatic", &LevelConfig::finalLineStatic)
            .Add("initPlayerStatus", &LevelConfig::initPlayerStatus).Within(1, 4)
            .Add("theme", &LevelConfig::theme);
    }
};

}  // namespace inkloop
