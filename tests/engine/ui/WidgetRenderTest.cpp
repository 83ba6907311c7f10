/*
 * Builds small scenes, renders them with frame() and compares the colours at chosen points of the
 * shot. The pictures are made in the tests from flat colours, so many expected pixels are exactly
 * a source colour or a tint, while blends and glyphs are checked by ranges and pixel counts.
 * Points are in world units, with y going up. A pressed look is tested by rendering while the
 * finger is still down, so the order of touch and frame() matters, and a changed widget needs a
 * new frame().
 */
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiColors.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

// Headless screenshots of widgets and nodes, checked pixel by pixel.
namespace {

using namespace eng;
using testpic::at;
using testpic::kBlack;
using testpic::kBlue;
using testpic::kGreen;
using testpic::kRed;
using testpic::kWhite;

class WidgetRenderTest : public UiFixture {
protected:
    // 30 x 30: red 10-pixel corners, green edges, blue centre.
    std::string slicedPicture() {
        auto image = Image::create(30, 30, kBlue);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                // Both true makes a corner, one an edge, and neither leaves the blue fill: (5, 5)
                // is red, (15, 5) green and (15, 15) blue. The picture looks the same upside down,
                // so its row order makes no difference.
                bool edgeX = x < 10 || x >= 20;
                bool edgeY = y < 10 || y >= 20;
                if (edgeX && edgeY) {
                    image->setPixel(x, y, kRed);
                } else if (edgeX || edgeY) {
                    image->setPixel(x, y, kGreen);
                }
            }
        }
        return picture("sliced", *image);
    }

    // How many pixels of the world rectangle `area` satisfy `test`.
    template <typename Test>
    static int count(const Image& shot, Rect area, Test test) {
        int n = 0;
        for (float y = area.minY(); y < area.maxY(); ++y) {
            for (float x = area.minX(); x < area.maxX(); ++x) {
                n += test(at(shot, {x, y})) ? 1 : 0;
            }
        }
        return n;
    }
    static bool bright(Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; }
    // No colour passes both tests, since one needs green above 200 and the other below 80. A
    // half-blended pixel such as (255, 128, 128) passes neither, so smoothed glyph edges are left
    // out of the counts.
    static bool reddish(Color4B c) { return c.r > 200 && c.g < 80 && c.b < 80; }
};

TEST_F(WidgetRenderTest, NineSliceButtonStretchedKeepsItsCorners) {
    Button* button = Button::create(slicedPicture());
    ASSERT_NE(button, nullptr);
    button->setScale9Enabled(true);
    // The insets match the 10-pixel corners of the picture; what lies between them takes up the
    // extra size.
    button->setCapInsets({10, 10, 10, 10});
    button->setContentSize({300, 80});
    button->setPosition(50, 100);
    scene->addChild(button);

    auto shot = frame();
    ASSERT_NE(shot, nullptr);
    // The button covers x 50..350, y 100..180; each corner stays 10 x 10.
    for (Vec2 corner : {Vec2{55, 105}, Vec2{345, 105}, Vec2{55, 175}, Vec2{345, 175}}) {
        EXPECT_EQ(at(*shot, corner), kRed) << "corner at " << corner.x << ", " << corner.y;
    }
    // (65, 105) is 15 in from the left, past the 10-wide cap, but only 5 up, within the lower one,
    // so it shows the bottom edge.
    for (Vec2 edge : {Vec2{65, 105}, Vec2{200, 105}, Vec2{335, 175}, Vec2{55, 115}, Vec2{345, 165}}) {
        EXPECT_EQ(at(*shot, edge), kGreen) << "edge at " << edge.x << ", " << edge.y;
    }
    EXPECT_EQ(at(*shot, {65, 115}), kBlue) << "the centre starts right after the caps";
    EXPECT_EQ(at(*shot, {200, 140}), kBlue);
    EXPECT_EQ(at(*shot, {45, 140}), kBlack);
    EXPECT_EQ(at(*shot, {355, 140}), kBlack);
}

TEST_F(WidgetRenderTest, UnslicedButtonStretchesItsCorners) {
    Button* button = Button::create(slicedPicture());
    button->setContentSize({300, 80});
    button->setPosition(50, 100);
    scene->addChild(button);
    auto shot = frame();
    // 15 units in, divided by the tenfold stretch, is picture column 1.5, inside the red corner.
    // The nine-slice test reads green at this same point.
    EXPECT_EQ(at(*shot, {65, 105}), kRed) << "a corner 30 points wide when stretched tenfold";
}

TEST_F(WidgetRenderTest, DisabledButtonIsGreyAndPressedOneTinted) {
    Button* button = Button::create(plain("white", 40, 40, kWhite));
    button->setPosition(20, 20);
    button->setEnabled(false);
    scene->addChild(button);
    Button* pressed = Button::create(plain("white", 40, 40, kWhite));
    pressed->setPosition(200, 20);
    pressed->setPressedTint(kPressedTint);
    scene->addChild(pressed);
    // The finger stays down until the shot is taken; after a lift the button would no longer be
    // drawn pressed.
    touch(TouchPhase::Began, {220, 40});

    auto shot = frame();
    // White multiplied by a tint gives the tint itself, so the expected pixel is the colour
    // constant at full alpha.
    EXPECT_EQ(at(*shot, {40, 40}), (Color4B{kGrey.r, kGrey.g, kGrey.b, 255}));
    EXPECT_EQ(at(*shot, {220, 40}), (Color4B{kPressedTint.r, kPressedTint.g, kPressedTint.b, 255}));
    touch(TouchPhase::Ended, {220, 40});
}

TEST_F(WidgetRenderTest, PartsKeepTheirOwnTintAndOpacity) {
    Button* button = Button::create(plain("white", 40, 40, kWhite), plain("white", 40, 40, kWhite));
    button->setPosition(20, 20);
    // Only the pressed picture is made red. Red while pressed and white after the lift show that
    // the button neither overwrites this colour nor spreads it to the normal picture.
    button->getPressedRenderer()->setColor({255, 0, 0});
    scene->addChild(button);
    EditBox* box = EditBox::create({100, 40}, plain("white", 30, 30, kWhite));
    box->setPosition(200, 20);
    // The box covers x 200 to 300 and y 20 to 60, so the point (290, 55) checked below is inside
    // it, and black there means the white background was not drawn.
    box->getBackground()->setOpacity(0);
    scene->addChild(box);
    touch(TouchPhase::Began, {40, 40});
    auto shot = frame();
    EXPECT_EQ(at(*shot, {40, 40}), kRed) << "the pressed picture's own tint";
    EXPECT_EQ(at(*shot, {290, 55}), kBlack) << "a see-through background";
    touch(TouchPhase::Ended, {40, 40});
    EXPECT_EQ(at(*frame(), {40, 40}), kWhite) << "the normal picture again";
}

TEST_F(WidgetRenderTest, DisabledButtonShowsItsDisabledPictureWhenItHasOne) {
    Button* button = Button::create(plain("white", 40, 40, kWhite), {}, plain("red", 40, 40, kRed));
    button->setPosition(20, 20);
    button->setEnabled(false);
    scene->addChild(button);
    // Pure red: a button with a disabled picture of its own does not get the grey tint on top.
    EXPECT_EQ(at(*frame(), {40, 40}), kRed);
}

TEST_F(WidgetRenderTest, ClippedListShowsOnlyWhatLiesInside) {
    ListView* list = ListView::create();
    list->setContentSize({100, 100});
    list->setPosition(50, 50);
    list->setItemsMargin(10);
    scene->addChild(list);
    // Three 100 x 60 items: the first fills y 90..150 of the screen, the
    // second starts at 20 and is cut by the list's bottom edge at 50.
    for (Color4B colour : {kRed, kGreen, kBlue}) {
        // The red and green values are enough to tell the three colours apart, so each picture
        // gets its own name.
        ImageView* item = ImageView::create(
            plain("item" + std::to_string(colour.r) + std::to_string(colour.g), 100, 60, colour));
        list->pushBackCustomItem(item);
    }
    // No doLayout() is called here: frame() puts the items in place before drawing.
    auto shot = frame();
    EXPECT_EQ(at(*shot, {100, 120}), kRed);
    EXPECT_EQ(at(*shot, {100, 85}), kBlack) << "the margin between the items";
    EXPECT_EQ(at(*shot, {100, 60}), kGreen) << "the part of the second item inside";
    EXPECT_EQ(at(*shot, {100, 40}), kBlack) << "the part below the list is clipped";
    EXPECT_EQ(at(*shot, {100, 10}), kBlack);

    // The second item spans y 20 to 80, so it was already there at y 40 and only the clipping hid
    // it.
    list->setClippingEnabled(false);
    EXPECT_EQ(at(*frame(), {100, 40}), kGreen) << "unclipped it spills out";
}

TEST_F(WidgetRenderTest, TextDrawsItsGlyphsWithAnOutlineAroundThem) {
    Text* text = Text::create("H", "", 40);
    ASSERT_NE(text, nullptr);
    text->setPosition(100, 100);
    scene->addChild(text);
    Size size = text->getContentSize();
    EXPECT_GT(size.width, 10);
    EXPECT_GT(size.height, 20);
    Rect box{{100, 100}, size};
    auto plainShot = frame();
    EXPECT_GT(count(*plainShot, box, bright), 20) << "white glyphs";
    // With no red before the outline is switched on, the red counted afterwards can only be the
    // outline.
    EXPECT_EQ(count(*plainShot, box, reddish), 0);

    text->enableOutline({255, 0, 0, 255}, 2);
    auto outlined = frame();
    EXPECT_GT(count(*outlined, box, reddish), 20) << "the outline shows beside the glyphs";
    EXPECT_GT(count(*outlined, box, bright), 10) << "the glyphs stay on top";

    text->setString("HHHH");
    EXPECT_GT(text->getContentSize().width, size.width * 3) << "the size follows the text";
}

TEST_F(WidgetRenderTest, TextShadowFallsBehindTheOutlinedGlyphsAtItsOffset) {
    Text* text = Text::create("H", "", 40);
    ASSERT_NE(text, nullptr);
    text->setPosition(100, 100);
    scene->addChild(text);
    const Size size = text->getContentSize();
    const Rect box{{100, 100}, size};
    text->enableShadow({255, 0, 0, 255}, {6, -6});
    EXPECT_TRUE(text->isShadowEnabled());
    auto shadowed = frame();
    EXPECT_GT(count(*shadowed, box, reddish), 20) << "the shadow shows beside the glyphs";
    EXPECT_GT(count(*shadowed, box, bright), 10) << "the glyphs stay on top";

    // This outline is blue, so red pixels can still come only from the shadow.
    text->enableOutline({0, 0, 255, 255}, 3);
    auto both = frame();
    // The area reaches 6 left of the text and 10 below it, to take in shadow that falls outside
    // the text's own box.
    EXPECT_GT(count(*both, Rect{{94, 90}, {size.width + 20, size.height + 20}}, reddish), 20)
        << "the outlined text casts the shadow";
    EXPECT_GT(count(*both, box, bright), 10);

    text->disableShadow();
    EXPECT_FALSE(text->isShadowEnabled());
    // This area contains both of those counted above, so no place where red was found before
    // escapes the check.
    EXPECT_EQ(count(*frame(), Rect{{90, 80}, {size.width + 30, size.height + 30}}, reddish), 0)
        << "switched off, no shadow is drawn";
}

struct TitleCase {
    const char* name;
    TextHAlignment alignment;
    // Whether title pixels are expected in the left third of the button, x 50 to 150.
    bool inkLeft;
    // The same for the right third, x 250 to 350.
    bool inkRight;
};

class ButtonTitleTest : public WidgetRenderTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ButtonTitleTest, TitleSitsWhereItsAlignmentSays) {
    // A black picture has no bright pixels, so the counts see the title alone.
    Button* button = Button::create(plain("black", 30, 30, {0, 0, 0, 255}));
    button->setScale9Enabled(true);
    button->setContentSize({300, 60});
    button->setPosition(50, 100);
    button->setTitleFontSize(30);
    button->setTitleAlignment(GetParam().alignment);
    button->setTitleText("OK");
    scene->addChild(button);
    auto shot = frame();
    EXPECT_EQ(count(*shot, {50, 100, 100, 60}, bright) > 0, GetParam().inkLeft);
    EXPECT_EQ(count(*shot, {250, 100, 100, 60}, bright) > 0, GetParam().inkRight);
    // Guards the Centre row, which expects nothing in either outer third and would otherwise pass
    // with no title at all.
    EXPECT_EQ(count(*shot, {50, 100, 300, 60}, bright) > 0, true) << "the title shows";
}

INSTANTIATE_TEST_SUITE_P(Alignments, ButtonTitleTest,
                         ::testing::Values(TitleCase{"Left", TextHAlignment::Left, true, false},
                                           TitleCase{"Centre", TextHAlignment::Center, false, false},
                                           TitleCase{"Right", TextHAlignment::Right, false, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WidgetRenderTest, LayoutDrawsItsColourThenItsPictureAndCheckBoxItsMarkWhenSelected) {
    Layout* layout = Layout::create();
    layout->setContentSize({100, 100});
    layout->setPosition(20, 20);
    layout->setBackgroundColor({0, 0, 255}, 255);
    scene->addChild(layout);
    CheckBox* box = CheckBox::create(plain("green", 40, 40, kGreen), plain("red", 20, 20, kRed));
    box->setPosition(200, 20);
    scene->addChild(box);

    auto shot = frame();
    EXPECT_EQ(at(*shot, {70, 70}), kBlue);
    EXPECT_EQ(at(*shot, {220, 40}), kGreen) << "no mark while not selected";

    layout->setBackgroundPicture(plain("half", 50, 50, {255, 255, 255, 128}));
    box->setSelected(true);
    shot = frame();
    Color4B mixed = at(*shot, {70, 70});
    // An alpha of 128 out of 255 is about half, so white over (0, 0, 255) comes to roughly (128,
    // 128, 255).
    EXPECT_GT(mixed.r, 100) << "half-transparent white over the blue";
    EXPECT_GT(mixed.b, 200);
    EXPECT_EQ(at(*shot, {220, 40}), kRed) << "the mark, centred";
    // The 20 x 20 mark is centred in the 40 x 40 box and covers x 210 to 230 and y 30 to 50, which
    // leaves (203, 23) outside it.
    EXPECT_EQ(at(*shot, {203, 23}), kGreen) << "the background around it";
}

}  // namespace
