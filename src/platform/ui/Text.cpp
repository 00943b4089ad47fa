/*
 * Draws a label by turning its canvas-unit font size into whole pixels for the node and handing
 * text, box and tint to the painter.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/render/Painter.h"
#include "platform/ui/UiTree.h"

namespace inkloop::platform {

int Text::PixelSize(const UiNode& node) const {
    // 40 units at 1.33 pixels per unit make 53.2, rounded to 53.
    return static_cast<int>(std::lround(fontSize * node.PixelScale()));
}

void Text::Draw(Painter& painter, const UiNode& node) const {
    // The opacity from above multiplies the colour's own: 0.5 under 0.5 draws at 0.25.
    const platform::Color tint = color.WithAlpha(color.a * node.alpha);
    if (text.empty() || tint.a <= 0.0f) {
        return;
    }
    painter.DrawText(text, font, PixelSize(node), alignment, node.ScreenRect(), tint);
}

void Text::DeclareFields(FieldSet<Text>& fields) {
    fields.Add("text", &Text::text)
        .Add("color", &Text::color)
        .Add("fontSize", &Text::fontSize)
        .Add("font", &Text::font)
        .Add("raycastTarget", &Text::raycastTarget);
    fields.AddCustom("alignment", [](Text& label, std::string_view value, const FieldContext&, std::string& error) {
        auto parsed = TextAlignmentFromName(value);
        if (!parsed) {
            error = "alignment is upperLeft ... lowerRight, not '" + std::string(value) + "'";
            return false;
        }
        // Reached only with a known name, so a bad one keeps the alignment the label had.
        label.alignment = *parsed;
        return true;
    });
}

}  // namespace inkloop::platform
