/*
 * Checks what a text label shows for its text, font, dimensions, alignment and colour, by reading
 * its content size and by looking for ink in its pixels. Asking a label for its texture makes it
 * draw, so its picture can be searched without a renderer; one test draws a whole frame instead,
 * to see where the glyphs land. The font tests look names up in a temporary assets directory and
 * in the system, and read the log to see why a fallback was taken. Many bounds are ratios or
 * thirds, which hold for whichever font the system supplies.
 */
#include "engine/nodes/LabelTTF.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/FontLibrary.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "support/Ink.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using eng::LabelTTF;
using eng::Size;
using eng::TextHAlignment;
using eng::TextVAlignment;

class LabelTTFTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().reset();
        eng::FileUtils::instance().setAssetsDir(assets.path());
        eng::FontLibrary::instance().reset();
    }
    void TearDown() override {
        eng::AutoreleasePool::instance().drain();
        eng::FontLibrary::instance().reset();
        eng::FileUtils::instance().reset();
    }

    // A label kept past the pool's drain.
    LabelTTF* make(const std::string& text, float size = 32, Size dimensions = {},
                   TextHAlignment h = TextHAlignment::Left, TextVAlignment v = TextVAlignment::Top) {
        LabelTTF* label = LabelTTF::create(text, "Arial", size, dimensions, h, v);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns one.
        EXPECT_NE(label, nullptr);
        return label;
    }
    // Asking for the texture draws the label if it is out of date. With no texture the test is
    // marked failed and an empty Ink comes back, so nothing is read through a null pointer.
    static Ink inkOf(LabelTTF* label) {
        EXPECT_NE(label->getTexture(), nullptr) << label->getString();
        return label->getTexture() ? Ink::ofPicture(label->getTexture()->image()) : Ink{};
    }

    TempDir assets;
};

TEST_F(LabelTTFTest, ChineseTextIsDrawnWhereTheGlyphsAre) {
    auto renderer = eng::OffscreenRenderer::create({240, 120}, 240, 120);
    ASSERT_NE(renderer, nullptr);
    LabelTTF* label = make("中文", 48);
    label->setPosition(120, 60);
    renderer->beginFrame({0, 0, 0, 255});
    label->visit(*renderer, eng::Affine::identity());
    std::unique_ptr<eng::Image> frame = renderer->readPixels();
    renderer->endFrame();
    ASSERT_NE(frame, nullptr);

    // The label's box in pixel rows from the top.
    eng::Rect box = label->getWorldBoundingBox();
    int x0 = static_cast<int>(box.minX()), x1 = static_cast<int>(box.maxX());
    // The world's y runs up and image rows run down, so the edges swap: with 120 rows, a top edge
    // at y 80 becomes row 40.
    int y0 = 120 - static_cast<int>(box.maxY()), y1 = 120 - static_cast<int>(box.minY());
    int middle = (x0 + x1) / 2;
    auto lit = [](eng::Color4B c) { return c.r > 128; };
    Ink left = Ink::of(*frame, lit, x0, y0, middle, y1);
    Ink right = Ink::of(*frame, lit, middle, y0, x1, y1);
    Ink all = Ink::of(*frame, lit, 0, 0, 240, 120);
    // The pixels in one half of the box. Each glyph must light more than a twentieth of its half,
    // which a few stray pixels would not reach.
    int halfArea = (middle - x0) * (y1 - y0);
    EXPECT_GT(left.count, halfArea / 20) << "the first glyph has ink";
    EXPECT_GT(right.count, halfArea / 20) << "the second glyph has ink";
    EXPECT_EQ(all.count, left.count + right.count) << "nothing is drawn outside the label";

    // Two different glyphs, not two boxes of a font without Chinese.
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < middle - x0; ++x) {
            // Compares each pixel of the left half with the one at the same offset in the right
            // half. Two equal placeholder boxes would nearly match, so few pixels would differ.
            differing += lit(frame->pixel(x0 + x, y)) != lit(frame->pixel(middle + x, y));
        }
    }
    EXPECT_GT(differing, halfArea / 20);
}

TEST_F(LabelTTFTest, ContentSizeFollowsTheRenderedText) {
    LabelTTF* label = make("a");
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 16) << "a line of a 32-pixel font";

    label->setString("aaaa");
    EXPECT_GT(label->getContentSize().width, 3 * one.width);
    EXPECT_EQ(label->getContentSize().height, one.height);

    label->setString("a\na");
    EXPECT_GT(label->getContentSize().height, 1.8f * one.height) << "a newline starts a second line";

    // The text is still two lines, and going from size 32 to 64 doubles both: about four times the
    // first height. The bound of 3.6 is twice the 1.8 above.
    label->setFontSize(64);
    EXPECT_GT(label->getContentSize().height, 3.6f * one.height);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTTFTest, AWidthWrapsTheTextAtWords) {
    LabelTTF* label = make("one two three four five six seven", 24, {120, 0});
    Size size = label->getContentSize();
    EXPECT_EQ(size.width, 120);
    LabelTTF* single = make("one", 24);
    EXPECT_GE(size.height, 3 * single->getContentSize().height) << "several lines";
    Ink ink = inkOf(label);
    EXPECT_LT(ink.maxX, 120);
}

TEST_F(LabelTTFTest, FixedDimensionsAreTheContentSize) {
    LabelTTF* label = make("x", 24, {200, 80});
    EXPECT_EQ(label->getContentSize(), Size(200, 80));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(200, 80)) << "an empty label keeps its box";

    LabelTTF* tall = make("a\nb\nc\nd\ne", 24, {200, 40});
    EXPECT_EQ(tall->getContentSize(), Size(200, 40)) << "text taller than the box is cut";
}

struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    int column;  // 0 left, 1 centre, 2 right third of the box
    int row;     // 0 top, 1 middle, 2 bottom third
};

class LabelAlignTest : public LabelTTFTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignTest, PlacesTheTextInTheBox) {
    const AlignCase& c = GetParam();
    // A box of 300 by 150 makes each third 100 pixels wide and 50 high, so integer division turns
    // the ink's centre into a third: ink from 135 to 164 has its centre at 149, which gives column
    // 1.
    LabelTTF* label = make("M", 30, {300, 150}, c.h, c.v);
    Ink ink = inkOf(label);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ((ink.minX + ink.maxX) / 2 / 100, c.column) << "ink from x " << ink.minX << " to " << ink.maxX;
    EXPECT_EQ((ink.minY + ink.maxY) / 2 / 50, c.row) << "ink from row " << ink.minY << " to " << ink.maxY;
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, LabelAlignTest,
    ::testing::Values(AlignCase{"TopLeft", TextHAlignment::Left, TextVAlignment::Top, 0, 0},
                      AlignCase{"Centre", TextHAlignment::Center, TextVAlignment::Center, 1, 1},
                      AlignCase{"BottomRight", TextHAlignment::Right, TextVAlignment::Bottom, 2, 2},
                      AlignCase{"TopRight", TextHAlignment::Right, TextVAlignment::Top, 2, 0},
                      AlignCase{"BottomCentre", TextHAlignment::Center, TextVAlignment::Bottom, 1, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LabelTTFTest, TheTextColourIsDrawnIntoThePicture) {
    LabelTTF* label = make("M", 40);
    label->setTextColor({255, 0, 0, 255});
    const eng::Image& picture = label->getTexture()->image();
    // Glyph edges are smoothed and partly transparent, so only nearly opaque pixels of almost pure
    // red are counted.
    Ink red = Ink::of(
        picture, [](eng::Color4B c) { return c.a > 200 && c.r > 200 && c.g < 50 && c.b < 50; }, 0, 0,
        picture.width(), picture.height());
    EXPECT_GT(red.count, 20);
    EXPECT_EQ(label->getTextColor(), (eng::Color4B{255, 0, 0, 255}));
}

TEST_F(LabelTTFTest, RendersAgainOnlyWhenSomethingChanged) {
    // The picture is drawn when asked for, so each step asks for it.
    LabelTTF* label = make("12", 20);
    ASSERT_NE(label->getTexture(), nullptr);
    int renders = label->getRenderCount();
    // Each setter is given the value the label already has, including the defaults that make left
    // in place, so the picture must count as up to date.
    label->setString("12");
    label->setFontSize(20);
    label->setFontName("Arial");
    label->setDimensions({});
    label->setHorizontalAlignment(TextHAlignment::Left);
    label->setVerticalAlignment(TextVAlignment::Top);
    label->setTextColor({255, 255, 255, 255});
    label->getTexture();
    EXPECT_EQ(label->getRenderCount(), renders) << "nothing changed";

    label->setString("13");
    label->getTexture();
    EXPECT_EQ(label->getRenderCount(), renders + 1);
    // The texture is asked for after each change. Without that, the changes would share one
    // drawing and the count would not reach renders + 3.
    label->setTextColor({0, 255, 0, 255});
    label->getTexture();
    label->setHorizontalAlignment(TextHAlignment::Right);
    label->getTexture();
    EXPECT_EQ(label->getRenderCount(), renders + 3);
}

TEST_F(LabelTTFTest, AMissingFontFileFallsBackToTheSystemFont) {
    // Has to exist before the label, since the missing file is logged while create looks the font
    // up.
    LogLines log;
    LabelTTF* label = LabelTTF::create("中文 abc", "fonts/missing.ttf", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(log.contains("no font file \"fonts/missing.ttf\""));
    EXPECT_GT(label->getContentSize().width, 0) << "still drawn, with the system font";
}

TEST_F(LabelTTFTest, AFileThatIsNoFontFallsBackToTheSystemFont) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the label tries to open it.
    std::ofstream(assets / "broken.ttf") << "not a font";
    LogLines log;
    LabelTTF* label = LabelTTF::create("abc", "broken.ttf", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(log.contains("cannot open the font"));
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTTFTest, AFontFileInTheAssetsIsUsed) {
    // Any real font will do: the one fontconfig has for Latin text, copied into the assets.
    std::string system = eng::FontLibrary::instance().fileFor("Arial");
    ASSERT_FALSE(system.empty());
    // A font is recognised by its contents, so the copy may be called .ttc whatever format the
    // original has.
    std::filesystem::copy_file(system, assets / "own.ttc");
    EXPECT_EQ(eng::FontLibrary::instance().fileFor("own.ttc"), assets / "own.ttc");
    LabelTTF* label = LabelTTF::create("abc", "own.ttc", 24);
    EXPECT_GT(label->getContentSize().width, 0);
}

}  // namespace
