#pragma once

#include <string>

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/render/TextAlignment.h"
#include "platform/render/TextRasterizer.h"

namespace inkloop::platform {

class Painter;
struct UiNode;

// A text label in its object's UiRect: UTF-8, lines broken at '\n', placed by
// its alignment. fontSize is in canvas units, so labels scale with the canvas.
class Text final : public Component {
public:
    float fontSize = 40.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // A font resource name (Fonts/...), .otf or .ttf.
    std::string font = TextRasterizer::DEFAULT_FONT;
    bool raycastTarget = true;

    [[nodiscard]] const std::string& GetText() const { return text; }
    void SetText(std::string utf8) { text = std::move(utf8); }
    [[nodiscard]] platform::Color Color() const { return color; }
    void SetColor(platform::Color value) { color = value; }

    // The pixel size the label is rasterised at for a node.
    [[nodiscard]] int PixelSize(const UiNode& node) const;
    void Draw(Painter& painter, const UiNode& node) const;

    static void DeclareFields(FieldSet<Text>& fields);

private:
    std::string text;
    platform::Color color{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace inkloop::platform
