/*
 * Checks rasterised text by measuring the ink in the returned bitmaps, with no stored pictures to
 * compare against. The tests share a fixture that points a TextRasterizer at the source tree's
 * resources, and read coverage back through At. From it they work out stroke edges, runs of inked
 * columns or the centre of a line's ink, and hold these to loose bounds taken from the font size.
 * The last test covers requests that must yield no bitmap.
 */
#include "platform/render/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;

namespace {

struct TextFixture : ::testing::Test {
    // Declared before the rasterizer, which is built with a pointer to it and must be destroyed
    // first.
    Resources resources{std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources"};
    TextRasterizer text{&resources};

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// Columns that hold any ink, as runs [first, last].
std::vector<std::pair<int, int>> InkRuns(const TextBitmap& block) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < block.width; ++x) {
        bool ink = false;
        for (int y = 0; y < block.height && !ink; ++y) {
            ink = block.At(x, y) > 0;
        }
        // A run grows only if it ended in the column just before; otherwise a new one starts. Ink
        // in columns 2, 3 and 6 gives [2, 3] and [6, 6].
        if (ink && (runs.empty() || runs.back().second != x - 1)) {
            runs.push_back({x, x});
        } else if (ink) {
            runs.back().second = x;
        }
    }
    return runs;
}

}  // namespace

TEST_F(TextFixture, AStraightStrokeStaysStraightRowByRow) {
    // SDL_ttf pads its rows (a 17 px wide "|" has 128-byte rows): a copy that
    // ignored the pitch would shift every row further and slant the bar.
    auto bar = text.Rasterize("|", TextRasterizer::DEFAULT_FONT, 64);
    ASSERT_TRUE(bar);
    int firstLeft = -1;
    int inkRows = 0;
    for (int y = 0; y < bar->height; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < bar->width; ++x) {
            if (bar->At(x, y) > 128) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        if (left < 0) {
            continue;
        }
        ++inkRows;
        firstLeft = firstLeft < 0 ? left : firstLeft;
        // Compared with the first inked row, not the row above, so a slant of a fraction of a
        // pixel per row adds up and is caught.
        EXPECT_NEAR(left, firstLeft, 1) << "row " << y;
        EXPECT_LE(right - left, 8) << "row " << y;
    }
    // Blank rows are skipped above, so without this an empty bitmap would pass.
    EXPECT_GT(inkRows, bar->height / 2);
}

TEST_F(TextFixture, TheLevelLabelHasItsFourGlyphsAndTheGapOfItsSpace) {
    auto label = text.Rasterize("关卡 41", TextRasterizer::DEFAULT_FONT, 64);
    ASSERT_TRUE(label);
    auto size = text.Measure("关卡 41", TextRasterizer::DEFAULT_FONT, 64);
    ASSERT_TRUE(size);
    EXPECT_EQ(label->width, size->first);
    EXPECT_EQ(label->height, size->second);
    // Two CJK glyphs are about one em each; the digits about half.
    EXPECT_GT(label->width, 3 * 64);
    // Two full ems and two halves make 3 x 64 = 192; the space takes the width past that, but not
    // to 256.
    EXPECT_LT(label->width, 4 * 64);
    const auto runs = InkRuns(*label);
    ASSERT_EQ(runs.size(), 4u) << "glyphs missing (boxes?) or smeared together";
    // The CJK glyphs are wide, the digits narrow, and the space is the widest gap.
    EXPECT_GT(runs[0].second - runs[0].first, 40);
    EXPECT_GT(runs[1].second - runs[1].first, 40);
    EXPECT_LT(runs[3].second - runs[3].first, 30);
    // Last inked column to next inked column, one more than the blank columns between; the gaps
    // below are measured alike.
    const int spaceGap = runs[2].first - runs[1].second;
    EXPECT_GT(spaceGap, runs[1].first - runs[0].second);
    EXPECT_GT(spaceGap, runs[3].first - runs[2].second);
    // Ink sits in the middle band of the line: nothing in the top rows.
    for (int x = 0; x < label->width; ++x) {
        EXPECT_EQ(label->At(x, 0), 0);
    }
}

TEST_F(TextFixture, LinesBreakAndAlignWithinTheBlock) {
    auto centred = text.Rasterize("1\n111", TextRasterizer::DEFAULT_FONT, 40, TextAlignment::MiddleCenter);
    auto left = text.Rasterize("1\n111", TextRasterizer::DEFAULT_FONT, 40, TextAlignment::LowerLeft);
    ASSERT_TRUE(centred && left);
    auto oneLine = text.Measure("111", TextRasterizer::DEFAULT_FONT, 40);
    EXPECT_EQ(centred->width, oneLine->first);
    EXPECT_GT(centred->height, oneLine->second);
    // Mean column weighted by coverage: 100 at column 4 and 300 at column 8 give 2800 / 400 = 7.
    // Rows without ink give NaN, which fails both checks below.
    auto inkCentre = [](const TextBitmap& block, int rows) {
        double sum = 0.0;
        double weight = 0.0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < block.width; ++x) {
                sum += x * block.At(x, y);
                weight += block.At(x, y);
            }
        }
        return sum / weight;
    };
    // The upper half holds the short line, the one that shows alignment: "111" is as wide as the
    // block.
    const int firstLine = centred->height / 2;
    EXPECT_NEAR(inkCentre(*centred, firstLine), centred->width / 2.0, 3.0);
    EXPECT_LT(inkCentre(*left, firstLine), centred->width / 3.0);
}

TEST_F(TextFixture, NothingForEmptyTextAndOneLogLineForAMissingFont) {
    EXPECT_FALSE(text.Rasterize("", TextRasterizer::DEFAULT_FONT, 20));
    EXPECT_FALSE(text.Rasterize("x", TextRasterizer::DEFAULT_FONT, 0));
    LogCapture log;
    EXPECT_FALSE(text.Rasterize("x", "Fonts/Nowhere", 20));
    // Another text and size, same font: the missing font must still be logged only once.
    EXPECT_FALSE(text.Rasterize("y", "Fonts/Nowhere", 24));
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("Fonts/Nowhere"));
}
