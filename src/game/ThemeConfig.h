#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Math.h"

namespace inkloop {

// The colours of a level theme, "ThemeConfigs/" + theme.
struct ThemeConfig {
    platform::Color background;
    platform::Color obstacleStatic;
    platform::Color obstacleDynamic;
    platform::Color disabled;
    platform::Color dangerous;  // carried by the asset; nothing is painted with it

    static constexpr const char* TYPE_NAME = "ThemeConfig";
    static void DeclareFields(platform::FieldSet<ThemeConfig>& fields) {
        fields.Add("background", &ThemeConfig::background)
            .Add("obstacleStatic", &ThemeConfig::obstacleStatic)
            .Add("obstacleDynamic", &ThemeConfig::obstacleDynamic)
            .Add("disabled", &ThemeConfig::disabled)
            .Add("dangerous", &ThemeConfig::dangerous);
    }
};

}  // namespace inkloop
