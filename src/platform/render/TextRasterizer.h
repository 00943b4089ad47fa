#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/TextAlignment.h"

namespace inkloop::platform {

class Resources;

// A block of text as coverage: one byte a pixel, 0 empty to 255 full ink.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;

    [[nodiscard]] std::uint8_t At(int x, int y) const {
        return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Lays out and rasterises text with SDL_ttf from a font in the content folder.
// Lines break at '\n' and are aligned within the block by the alignment's
// horizontal part. Fonts are opened once per pixel size and kept.
class TextRasterizer final {
public:
    static constexpr const char* DEFAULT_FONT = "Fonts/NotoSansSC-Subset";

    // Uses Resources::Shared() when resources is null.
    explicit TextRasterizer(const Resources* resources = nullptr);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // Nothing for empty text, a font that cannot be had (logged once) or a size below 1.
    [[nodiscard]] std::optional<TextBitmap> Rasterize(std::string_view utf8, std::string_view font, int pixelSize,
                                                      TextAlignment alignment = TextAlignment::UpperLeft);
    // The block's size in pixels, without rasterising.
    [[nodiscard]] std::optional<std::pair<int, int>> Measure(std::string_view utf8, std::string_view font,
                                                             int pixelSize);

private:
    struct Font;
    Font* Open(std::string_view font, int pixelSize);

    const Resources* resources;
    bool ready = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
    std::map<std::string, bool, std::less<>> missingLogged;
};

}  // namespace inkloop::platform
