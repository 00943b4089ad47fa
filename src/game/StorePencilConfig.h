#pragma once

#include <string>

#include "platform/content/FieldSet.h"
#include "platform/core/Math.h"

namespace inkloop {

// One pencil of the store, "PencilConfigs/" + pencil number.
struct StorePencilConfig {
    platform::Color drawColor;     // the dots of lines
    platform::Color drawingColor;  // the stroke being drawn
    std::string pencil;            // sprite of the ink bar's pencil picture

    static constexpr const char* TYPE_NAME = "StorePencilConfig";
    static void DeclareFields(platform::FieldSet<StorePencilConfig>& fields) {
        fields.Add("drawColor", &StorePencilConfig::drawColor)
            .Add("drawingColor", &StorePencilConfig::drawingColor)
            .Add("pencil", &StorePencilConfig::pencil).NamesSprite();
    }
};

}  // namespace inkloop
