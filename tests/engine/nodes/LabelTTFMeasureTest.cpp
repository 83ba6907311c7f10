// A label measures its content size without drawing; these check that the
// measurement is the size SDL_ttf's picture of the same text turns out to be,
// and that the picture is drawn only when it is needed, once per change.
#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/FontLibrary.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/services/FileUtils.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::LabelTTF;
using eng::Size;
using eng::TextHAlignment;
using eng::TextVAlignment;

// The file lookup and the font library are shared by the whole process, so each test starts from a
// reset pair and leaves one behind for the next.
class LabelTTFLazyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().reset();
        eng::FontLibrary::instance().reset();
    }
    void TearDown() override {
        // The pool is drained first, so labels it still holds are let go before the font library
        // they draw with is reset.
        eng::AutoreleasePool::instance().drain();
        eng::FontLibrary::instance().reset();
        eng::FileUtils::instance().reset();
    }
};

// One row of the table. A dimension of 0 leaves that axis to the text, while a positive one fixes
// it. The name becomes the last part of the test's name, so it must be unique and made of letters
// and digits.
struct MeasureCase {
    const char* name;
    const char* text;
    float fontSize;
    Size dimensions;
    TextHAlignment alignment;
};

class LabelMeasureTest : public LabelTTFLazyTest, public ::testing::WithParamInterface<MeasureCase> {};

// What the label showed when it drew at once: the box of SDL_ttf's own picture, if it drew one.
struct Rendered {
    Size box;
    // Stays false for a box under one pixel on either axis too, even when SDL_ttf made a picture.
    bool drawn = false;
};

Rendered render(const MeasureCase& c) {
    TTF_Font* font = eng::FontLibrary::instance().font("Arial", static_cast<int>(std::lround(c.fontSize)));
    EXPECT_NE(font, nullptr);
    int width = 0;
    int height = 0;
    bool drawn = false;
    // An empty text is never given to SDL_ttf and counts as 0 by 0, so only the dimensions can
    // give it a box: WrappedEmpty becomes 120 by 0.
    if (font != nullptr && *c.text != '\0') {
        // Wrapping uses the width rounded up, the same rounding as the box below: 90.5 wraps at
        // 91. SDL_ttf takes 0 as breaking at line feeds only.
        auto wrap = static_cast<Uint32>(std::ceil(c.dimensions.width));
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, c.text, {255, 255, 255, 255}, wrap);
        if (surface != nullptr) {
            width = surface->w;
            height = surface->h;
            drawn = true;
            // SDL_ttf hands the surface over to the caller, so its sizes are copied out before it
            // is freed.
            SDL_FreeSurface(surface);
        }
    }
    // Each axis is settled by itself. FixedBox asks for 200 by 40.2 and gets 200 by 41, whatever
    // the text needs; FixedHeight takes its width from the surface and its height, 40, from the
    // row.
    Size box{c.dimensions.width > 0 ? std::ceil(c.dimensions.width) : static_cast<float>(width),
             c.dimensions.height > 0 ? std::ceil(c.dimensions.height) : static_cast<float>(height)};
    return {box, drawn && box.width >= 1 && box.height >= 1};
}

TEST_P(LabelMeasureTest, TheMeasuredSizeIsThePicturesSize) {
    const MeasureCase& c = GetParam();
    Rendered rendered = render(c);
    Size expected = rendered.box;
    LabelTTF* label = LabelTTF::create(c.text, "Arial", c.fontSize, c.dimensions, c.alignment);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getRenderCount(), 0) << "measured, not drawn";
    EXPECT_EQ(label->getContentSize(), expected);

    eng::Texture* texture = label->getTexture();
    EXPECT_EQ(label->getRenderCount(), 1);
    EXPECT_EQ(label->getContentSize(), expected) << "drawing keeps the measured size";
    if (rendered.drawn) {
        ASSERT_NE(texture, nullptr);
        // The measured size is a float and the picture's an int, yet they are compared exactly:
        // the box holds whole numbers, either rounded up or taken from a surface.
        EXPECT_EQ(texture->image().width(), expected.width);
        EXPECT_EQ(texture->image().height(), expected.height);
    } else {
        EXPECT_EQ(texture, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LabelMeasureTest,
    ::testing::Values(
        MeasureCase{"OneLine", "Abc xyz", 24, {}, TextHAlignment::Left},
        MeasureCase{"OddSize", "Abc xyz", 13, {}, TextHAlignment::Left},
        MeasureCase{"Chinese", "中文", 48, {}, TextHAlignment::Left},
        MeasureCase{"ChineseAndDigits", "玩家12", 22, {}, TextHAlignment::Left},
        MeasureCase{"TwoLines", "a\nbbb", 24, {}, TextHAlignment::Left},
        MeasureCase{"ChineseLines", "中文\n玩家12\n得分", 30, {}, TextHAlignment::Center},
        MeasureCase{"EmptyLineBetween", "a\n\nb", 24, {}, TextHAlignment::Left},
        MeasureCase{"LeadingLineFeed", "\nabc", 24, {}, TextHAlignment::Left},
        MeasureCase{"TrailingLineFeed", "abc\n", 24, {}, TextHAlignment::Left},
        MeasureCase{"TwoTrailingLineFeeds", "abc\n\n", 24, {}, TextHAlignment::Left},
        MeasureCase{"OnlyALineFeed", "\n", 24, {}, TextHAlignment::Left},
        MeasureCase{"OnlyLineFeeds", "\n\n", 24, {}, TextHAlignment::Left},
        MeasureCase{"Empty", "", 24, {}, TextHAlignment::Left},
        MeasureCase{"Spaces", "   ", 24, {}, TextHAlignment::Left},
        MeasureCase{"CarriageReturn", "ab\r\ncd", 24, {}, TextHAlignment::Left},
        MeasureCase{"Tab", "a\tb\nc", 24, {}, TextHAlignment::Left},
        MeasureCase{"Wrapped", "one two three four five six seven", 24, {120, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedCentred", "one two three four", 24, {90.5f, 0}, TextHAlignment::Center},
        MeasureCase{"WrappedShortLine", "ab", 24, {120, 0}, TextHAlignment::Right},
        MeasureCase{"WrappedChinese", "中文中文中文中文中文", 24, {60, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedLongWord", "abcdefghijklmnop qr", 24, {50, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedLastWordsFit", "abc de fg", 24, {50, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedFullLineBeforeLineFeed", "abc\ndefg hij\n", 24, {38, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedNarrowerThanAGlyph", "Mm", 40, {10, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedLineFeeds", "a\n\nb c d e f g h\n", 24, {60, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedTrailingSpaces", "abc def   ", 24, {40, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedCarriageReturn", "ab\r\ncd", 24, {120, 0}, TextHAlignment::Left},
        MeasureCase{"WrappedEmpty", "", 24, {120, 0}, TextHAlignment::Left},
        MeasureCase{"FixedHeight", "a\nb\nc", 24, {0, 40}, TextHAlignment::Left},
        MeasureCase{"FixedBox", "a\nb\nc", 24, {200, 40.2f}, TextHAlignment::Left}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LabelTTFLazyTest, DrawsOnceWhenNeededAfterAnyNumberOfChanges) {
    auto renderer = eng::OffscreenRenderer::create({200, 100}, 200, 100);
    ASSERT_NE(renderer, nullptr);
    LabelTTF* label = LabelTTF::create("12", "Arial", 20);
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 50);
    // A whole frame around this one label. The visit needs the picture, so it makes a label that
    // is out of date draw it.
    auto frame = [&] {
        renderer->beginFrame({0, 0, 0, 255});
        label->visit(*renderer, eng::Affine::identity());
        renderer->endFrame();
    };

    label->setString("1234");
    label->setFontSize(30);
    label->setTextColor({0, 255, 0, 255});
    label->setHorizontalAlignment(TextHAlignment::Right);
    EXPECT_EQ(label->getRenderCount(), 0) << "changes alone draw nothing";
    Size measured = label->getContentSize();

    frame();
    EXPECT_EQ(label->getRenderCount(), 1) << "the first frame draws the picture";
    EXPECT_EQ(label->getContentSize(), measured);
    EXPECT_EQ(label->getTexture()->image().width(), measured.width) << "the picture of the last text";
    frame();
    EXPECT_EQ(label->getRenderCount(), 1) << "an unchanged label is not drawn again";

    label->setTextColor({255, 0, 0, 255});
    EXPECT_EQ(label->getContentSize(), measured) << "a colour keeps the size";
    // The text ends where it began, but the colour has changed too. Three changes and two frames
    // raise the count by one, from 1 to 2, since the drawing waits for the first of those frames.
    label->setString("12345");
    label->setString("1234");
    frame();
    frame();
    EXPECT_EQ(label->getRenderCount(), 2) << "one drawing for every change seen";
    eng::Color4B pixel = label->getTexture()->image().pixel(static_cast<int>(measured.width) / 2,
                                                            static_cast<int>(measured.height) / 2);
    // The middle of the box may fall between glyphs, where the picture is transparent, so an alpha
    // of 0 also passes.
    EXPECT_TRUE(pixel.a == 0 || (pixel.r > pixel.g && pixel.r > pixel.b)) << "drawn in the new colour";
}

TEST_F(LabelTTFLazyTest, TextThatIsNoUtf8IsDrawnAtOnceToTakeItsSize) {
    // The byte ff occurs nowhere in UTF-8, and e4 opens a three-byte character that the text ends
    // without completing. The row only carries the text and size to render, which does not read
    // the name.
    MeasureCase c{"", "a\xff\nbc\xe4", 24, {}, TextHAlignment::Left};
    LabelTTF* label = LabelTTF::create(c.text, "Arial", c.fontSize);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getRenderCount(), 1);
    EXPECT_EQ(label->getContentSize(), render(c).box);
    label->getTexture();
    EXPECT_EQ(label->getRenderCount(), 1) << "already up to date";
}

TEST_F(LabelTTFLazyTest, ASizeSetByTheOwnerOutlivesTheLateDrawing) {
    LabelTTF* label = LabelTTF::create("abc", "Arial", 24);
    ASSERT_NE(label, nullptr);
    // The new text leaves the picture out of date, and the size is set after it. getTexture then
    // draws late and must not put the measured size back over 300 by 90.
    label->setString("abcdef");
    label->setContentSize({300, 90});
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(300, 90)) << "as when the picture was drawn with the text";
}

}  // namespace
