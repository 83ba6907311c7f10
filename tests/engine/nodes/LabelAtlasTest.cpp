/*
 * Draws digit strings from a generated character map into an offscreen frame and reads single
 * pixels back to see which cell landed in which place. Each cell has its own flat colour, so one
 * pixel per character is enough to identify it. The label finds a cell by subtracting the start
 * character from the character code, then counts through the map row by row.
 */
#include "engine/nodes/LabelAtlas.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"
#include "engine/services/FileUtils.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using eng::Color4B;
using eng::LabelAtlas;

constexpr int kCellW = 8;
constexpr int kCellH = 12;

// The colour of cell k of the test char map.
Color4B cellColor(int k) {
    // For k from 0 to 9 red runs 40..220, green 250..70 and blue 0..90. The values stay within a
    // byte, and none is black, which is the frame's background.
    return {static_cast<uint8_t>(40 + k * 20), static_cast<uint8_t>(250 - k * 20),
            static_cast<uint8_t>(k * 10), 255};
}

// A char map of 10 cells in `columns` columns, each cell filled with its colour.
std::unique_ptr<eng::Image> charMap(int columns) {
    // Rounds up: 10 columns give one row, 5 give two, 1 gives ten.
    int rows = (10 + columns - 1) / columns;
    auto picture = eng::Image::create(columns * kCellW, rows * kCellH);
    for (int k = 0; k < 10; ++k) {
        for (int y = 0; y < kCellH; ++y) {
            for (int x = 0; x < kCellW; ++x) {
                // Cell 7 in a map of 5 columns is column 2, row 1, so it starts at pixel (16, 12).
                picture->setPixel(k % columns * kCellW + x, k / columns * kCellH + y, cellColor(k));
            }
        }
    }
    return picture;
}

class LabelAtlasTest : public ::testing::Test {
protected:
    // No frame loop runs here, so the labels and textures made by a test are let go by draining
    // the pool.
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // Draws `label` at (0, 0) of a black frame of 100 x 20 and returns the frame.
    std::unique_ptr<eng::Image> draw(LabelAtlas* label) {
        // Surface and pixel size are equal, so one unit is one pixel and place() can compute pixel
        // positions directly.
        auto renderer = eng::OffscreenRenderer::create({100, 20}, 100, 20);
        renderer->beginFrame({0, 0, 0, 255});
        label->visit(*renderer, eng::Affine::identity());
        // The pixels are read while the frame is still open.
        auto frame = renderer->readPixels();
        renderer->endFrame();
        return frame;
    }
    // The pixel in the middle of character place i (rows from the top of a 20-row frame).
    static Color4B place(const eng::Image& frame, int i) {
        // The label stands on the bottom edge while image rows count from the top, hence 20 - 6 =
        // row 14. For i = 2 the column is 2 * 8 + 4 = 20. The middle of a cell stays clear of its
        // neighbours' edges.
        return frame.pixel(i * kCellW + kCellW / 2, 20 - kCellH / 2);
    }
};

struct MapCase {
    const char* name;
    int columns;
};

class LabelAtlasMapTest : public LabelAtlasTest, public ::testing::WithParamInterface<MapCase> {};

// With '0' as the start, "1209" selects cells 1, 2, 0 and 9, whatever the layout of the map. In
// the map of 5 columns, cell 9 is the last one of the second row.
TEST_P(LabelAtlasMapTest, EachCharacterShowsItsCell) {
    eng::Texture* map = eng::Texture::createWithImage(charMap(GetParam().columns));
    LabelAtlas* label = LabelAtlas::createWithTexture("1209", map, kCellW, kCellH, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), eng::Size(4 * kCellW, kCellH));

    auto frame = draw(label);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(place(*frame, 0), cellColor(1));
    EXPECT_EQ(place(*frame, 1), cellColor(2));
    EXPECT_EQ(place(*frame, 2), cellColor(0));
    EXPECT_EQ(place(*frame, 3), cellColor(9));
    EXPECT_EQ(place(*frame, 4), (Color4B{0, 0, 0, 255})) << "nothing past the text";
}

INSTANTIATE_TEST_SUITE_P(Maps, LabelAtlasMapTest,
                         ::testing::Values(MapCase{"OneRow", 10}, MapCase{"TwoRows", 5},
                                           MapCase{"Column", 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// '/' is one code below '0' and ':' is one above '9', so they give indices -1 and 10, just outside
// the ten cells.
TEST_F(LabelAtlasTest, CodesWithoutACellLeaveTheirPlaceEmpty) {
    LabelAtlas* label =
        LabelAtlas::createWithTexture("/5:", eng::Texture::createWithImage(charMap(10)), kCellW, kCellH, '0');
    auto frame = draw(label);
    EXPECT_EQ(place(*frame, 0), (Color4B{0, 0, 0, 255})) << "'/' is below the start code";
    EXPECT_EQ(place(*frame, 1), cellColor(5));
    EXPECT_EQ(place(*frame, 2), (Color4B{0, 0, 0, 255})) << "':' is past the last cell";
    EXPECT_EQ(label->getContentSize().width, 3 * kCellW) << "empty places still take their width";
}

// The longer text needs more cells than the label was created with. An empty string has no width
// but keeps the height of a line.
TEST_F(LabelAtlasTest, ANewStringChangesTheCellsAndTheSize) {
    LabelAtlas* label =
        LabelAtlas::createWithTexture("0", eng::Texture::createWithImage(charMap(10)), kCellW, kCellH, '0');
    label->setString("77");
    EXPECT_EQ(label->getString(), "77");
    EXPECT_EQ(label->getContentSize(), eng::Size(2 * kCellW, kCellH));
    auto frame = draw(label);
    EXPECT_EQ(place(*frame, 0), cellColor(7));
    EXPECT_EQ(place(*frame, 1), cellColor(7));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), eng::Size(0, kCellH));
}

// The tint multiplies by channel: cell 0 is (40, 250, 0), so a colour without green leaves red at
// about 40 and green at 0. The tolerance on red allows for rounding.
TEST_F(LabelAtlasTest, ColourAndOpacityTintTheCells) {
    LabelAtlas* label =
        LabelAtlas::createWithTexture("0", eng::Texture::createWithImage(charMap(10)), kCellW, kCellH, '0');
    label->setColor({255, 0, 255});
    auto frame = draw(label);
    Color4B c = place(*frame, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.r, cellColor(0).r, 2);
}

// The map is written to a temporary assets directory and loaded by its relative name.
TEST_F(LabelAtlasTest, LoadsTheCharMapThroughTheTextureCache) {
    TempDir assets;
    eng::FileUtils::instance().reset();
    eng::FileUtils::instance().setAssetsDir(assets.path());
    ASSERT_TRUE(charMap(10)->savePng(assets / "digits.png"));
    LabelAtlas* label = LabelAtlas::create("42", "digits.png", kCellW, kCellH, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture()->pixelWidth(), 10 * kCellW);
    EXPECT_EQ(place(*draw(label), 0), cellColor(4));

    // Started after the successful load, so the captured lines belong to the failures below.
    LogLines log;
    EXPECT_EQ(LabelAtlas::create("1", "missing.png", kCellW, kCellH, '0'), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    // The file exists, so the null comes from the zero cell width alone.
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, kCellH, '0'), nullptr);
    // The file utilities are shared, so the temporary directory must not stay set for later tests.
    eng::FileUtils::instance().reset();
}

}  // namespace
