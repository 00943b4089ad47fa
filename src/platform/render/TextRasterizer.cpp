/*
 * Turns UTF-8 text into a block of coverage bytes through SDL_ttf. Measure splits the text into
 * lines and works out the block's size; Rasterize calls it first, then renders line by line and
 * merges each into the block. Both get their font from Open, which keeps one entry per name and
 * pixel size. The library calls go through one pointer shared by the process, set when a
 * rasteriser is constructed, so fonts must be closed while SDL_ttf is still running.
 */
#include "platform/render/TextRasterizer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/RenderLibraries.h"

namespace inkloop::platform {

namespace {
// SDL_ttf's calls, once a rasteriser has loaded them; the same for the whole process.
const RenderLibraries* sdl = nullptr;
}  // namespace

// Owns one SDL_ttf handle and closes it when its cache entry goes.
struct TextRasterizer::Font {
    TTF_Font* handle = nullptr;
    ~Font() {
        if (handle != nullptr) {
            sdl->FontClose(handle);
        }
    }
};

namespace {
// Gives one line more than there are breaks, so the result is never empty: "a\n" gives "a" and an
// empty line. Measure relies on this when it subtracts one from the count.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// Copies a blended glyph surface's alpha into the block at (left, top). The
// surface's rows are `pitch` bytes apart, padding included: reading them as
// width x 4 bytes would slant and garble every line.
void CopyCoverage(const SDL_Surface& line, TextBitmap& block, int left, int top) {
    const SDL_PixelFormat& format = *line.format;
    const auto* pixels = static_cast<const std::uint8_t*>(line.pixels);
    for (int y = 0; y < line.h; ++y) {
        const int row = top + y;
        // Rows and columns outside the block are skipped, so a surface larger than the measured
        // size is cut rather than written past the buffer.
        if (row < 0 || row >= block.height) {
            continue;
        }
        const auto* source = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * line.pitch);
        std::uint8_t* target = block.coverage.data() + static_cast<std::ptrdiff_t>(row) * block.width;
        for (int x = 0; x < line.w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= block.width) {
                continue;
            }
            const auto alpha = static_cast<std::uint8_t>((source[x] & format.Amask) >> format.Ashift);
            // Takes the stronger value, because a surface can be taller than the line skip and its
            // empty rows would otherwise wipe ink of the line above.
            target[column] = std::max(target[column], alpha);
        }
    }
}
}  // namespace

TextRasterizer::TextRasterizer(const Resources* contentFolder) : resources(contentFolder) {
    // TTF_Init counts its callers, so every rasteriser may init and quit.
    std::string error;
    sdl = RenderLibraries::Load(error);
    // FontInit is reached only when the library loaded; ready also tells the destructor whether
    // there is an init to balance.
    ready = sdl != nullptr && sdl->FontInit() == 0;
    if (!ready) {
        Log::Error(std::string("text: SDL_ttf did not start: ") + (sdl != nullptr ? TTF_GetError() : error));
    }
}

TextRasterizer::~TextRasterizer() {
    // Closes the fonts before FontQuit, as handles must not be closed after SDL_ttf has shut down.
    fonts.clear();
    if (ready) {
        sdl->FontQuit();
    }
}

TextRasterizer::Font* TextRasterizer::Open(std::string_view font, int pixelSize) {
    if (!ready || pixelSize < 1) {
        return nullptr;
    }
    // The size is part of the key because a handle is opened at one size.
    auto key = std::make_pair(std::string(font), pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second.get();
    }
    // Looked up at each new opening rather than in the constructor, so a shared folder set up
    // later is still found.
    const Resources* content = resources != nullptr ? resources : Resources::Shared();
    std::optional<std::filesystem::path> path;
    if (content != nullptr) {
        path = content->Find(font, {".otf", ".ttf"});
    }
    auto opened = std::make_unique<Font>();
    if (path) {
        // Sizes are points at 72 dpi, which SDL_ttf takes as pixels.
        opened->handle = sdl->FontOpen(path->string().c_str(), pixelSize);
    }
    // Logged by name alone: the same font failing at 20 and at 40 pixels gives one message.
    if (opened->handle == nullptr && !missingLogged.contains(font)) {
        missingLogged.emplace(std::string(font), true);
        Log::Error("text: font " + std::string(font) + " could not be opened" +
                   (path ? std::string(": ") + TTF_GetError() : std::string(" (not in the content folder)")));
    }
    if (opened->handle != nullptr) {
        sdl->FontSetHinting(opened->handle, TTF_HINTING_LIGHT);
    }
    Font* result = opened->handle != nullptr ? opened.get() : nullptr;
    fonts.emplace(std::move(key), std::move(opened));
    return result;
}

// The width is that of the widest line; the height is one line skip per break plus one font
// height. Three lines with a skip of 30 and a height of 28 give 2 * 30 + 28 = 88.
std::optional<std::pair<int, int>> TextRasterizer::Measure(std::string_view utf8, std::string_view font,
                                                           int pixelSize) {
    Font* opened = Open(font, pixelSize);
    if (opened == nullptr || utf8.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> lines = SplitLines(utf8);
    int width = 0;
    for (const std::string& line : lines) {
        int w = 0;
        int h = 0;
        // Empty lines add no width but still count in the height.
        if (!line.empty() && sdl->FontSizeUtf8(opened->handle, line.c_str(), &w, &h) == 0) {
            width = std::max(width, w);
        }
    }
    const int lineSkip = sdl->FontLineSkip(opened->handle);
    const int height = lineSkip * static_cast<int>(lines.size() - 1) + sdl->FontHeight(opened->handle);
    return std::make_pair(width, height);
}

std::optional<TextBitmap> TextRasterizer::Rasterize(std::string_view utf8, std::string_view font, int pixelSize,
                                                    TextAlignment alignment) {
    auto size = Measure(utf8, font, pixelSize);
    // Text made only of line breaks has a height but no width, and so gives nothing.
    if (!size || size->first <= 0) {
        return std::nullopt;
    }
    // Measure has just opened this font, so the cache answers here.
    TTF_Font* handle = Open(font, pixelSize)->handle;
    TextBitmap block;
    block.width = size->first;
    block.height = size->second;
    block.coverage.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height), 0);
    const int lineSkip = sdl->FontLineSkip(handle);
    const int horizontal = HorizontalPart(alignment);
    int top = 0;
    for (const std::string& line : SplitLines(utf8)) {
        if (!line.empty()) {
            // The colour does not matter, since only the surface's alpha is kept.
            SDL_Surface* surface = sdl->FontRenderUtf8Blended(handle, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface == nullptr) {
                Log::Error(std::string("text: a line could not be drawn: ") + TTF_GetError());
                // One failed line gives up the whole block rather than returning text with a gap.
                return std::nullopt;
            }
            const int spare = block.width - surface->w;
            const int left = horizontal == 0 ? 0 : horizontal == 1 ? spare / 2 : spare;
            SDL_LockSurface(surface);
            CopyCoverage(*surface, block, left, top);
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
        }
        // Empty lines move down too, which keeps blank lines visible and matches the measured
        // height.
        top += lineSkip;
    }
    return block;
}

}  // namespace inkloop::platform
