/*
 * Checks a text label that draws its outline as four coloured copies of itself, kept as child
 * nodes. Labels are built bare, then given an outline, then changed through text, colour, font
 * size, dimensions or a running action. After such a change the copies are read back to see that
 * they followed. Two helpers carry the repeated checks, one visiting the four copies and one
 * comparing their positions with the label's current size. A final test renders a label and counts
 * pixels, so the drawing order is checked on screen as well.
 */
#include "ui/EBLabel.h"

#include "support/NodeFixture.h"
#include "ui/MoveExTxtTime.h"

#include <string>

namespace {

constexpr eng::Color4B kOutline{255, 0, 0, 128};

class EBLabelTest : public NodeFixture {
protected:
    EBLabel* addLabel(const std::string& text) {
        EBLabel* label = EBLabel::create(text, "", 30);
        EXPECT_NE(label, nullptr);
        scene->addChild(label);
        return label;
    }

    // Every copy sits at the label's centre shifted by the width in its own direction.
    static void expectCopiesAroundTheCentre(const EBLabel* label, float d) {
        // The copies are children, so their positions are in the label's own space and the centre
        // is half its content size. A label of 200 x 100 with d = 3 expects the upper copy at
        // (100, 53) and the left one at (97, 50).
        const eng::Size size = label->getContentSize();
        const eng::Vec2 centre(size.width / 2, size.height / 2);
        EXPECT_EQ(label->getOutlineCopy(EBLabel::kUp)->getPosition(), centre + eng::Vec2(0, d));
        EXPECT_EQ(label->getOutlineCopy(EBLabel::kDown)->getPosition(), centre + eng::Vec2(0, -d));
        EXPECT_EQ(label->getOutlineCopy(EBLabel::kRight)->getPosition(), centre + eng::Vec2(d, 0));
        EXPECT_EQ(label->getOutlineCopy(EBLabel::kLeft)->getPosition(), centre + eng::Vec2(-d, 0));
    }

    static void expectCopies(const EBLabel* label, auto check) {
        for (auto copy : {EBLabel::kUp, EBLabel::kDown, EBLabel::kRight, EBLabel::kLeft}) {
            // A failed ASSERT returns from this helper only, before the null copy is dereferenced;
            // the calling test goes on.
            ASSERT_NE(label->getOutlineCopy(copy), nullptr);
            check(*label->getOutlineCopy(copy));
        }
    }
};

TEST_F(EBLabelTest, HasNoOutlineUntilOneIsSwitchedOn) {
    EBLabel* label = addLabel("Score");
    EXPECT_EQ(label->getOutlineWidth(), 0);
    EXPECT_EQ(label->getOutlineCopy(EBLabel::kUp), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0);
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::Center);
    EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::Top);
}

TEST_F(EBLabelTest, OutlineIsFourCopiesBehindTheTextInTheOutlineColour) {
    EBLabel* label = addLabel("Score");
    label->EBEnabelOutLine(kOutline, 2);
    EXPECT_EQ(label->getOutlineWidth(), 2);
    EXPECT_EQ(label->getChildrenCount(), 4);
    // With cascading off, a later colour change of the label cannot tint the copies.
    EXPECT_FALSE(label->isCascadeColorEnabled());
    expectCopies(label, [&](const eng::LabelTTF& copy) {
        EXPECT_EQ(copy.getString(), "Score");
        // The outline colour carries an alpha of 128, but the copy's colour has three channels, so
        // just red, green and blue are compared.
        EXPECT_EQ(copy.getColor(), (eng::Color3B{255, 0, 0}));
        EXPECT_EQ(copy.getLocalZOrder(), -1);
        EXPECT_EQ(copy.getContentSize(), label->getContentSize());
    });
    expectCopiesAroundTheCentre(label, 2);
}

TEST_F(EBLabelTest, CopiesFollowTheTextAndKeepTheirColour) {
    EBLabel* label = addLabel("1");
    label->EBEnabelOutLine(kOutline, 2);
    // The width is read before the text changes. The ASSERT below proves that the centre really
    // moved, since otherwise copies left at their old places would pass too.
    const float narrow = label->getContentSize().width;
    label->setString("a much longer text");
    ASSERT_GT(label->getContentSize().width, narrow);
    expectCopies(label,
                 [&](const eng::LabelTTF& copy) { EXPECT_EQ(copy.getString(), "a much longer text"); });
    expectCopiesAroundTheCentre(label, 2);

    label->setColor({0, 255, 0});
    EXPECT_EQ(label->getColor(), (eng::Color3B{0, 255, 0}));
    expectCopies(label, [](const eng::LabelTTF& copy) {
        // The displayed colour includes what a parent passes down, so this would catch a green
        // label tinting its red copies, which the copy's own colour would not show.
        EXPECT_EQ(copy.getDisplayedColor(), (eng::Color3B{255, 0, 0}));
    });
}

TEST_F(EBLabelTest, CopiesFollowTheFontSizeAndTheDimensions) {
    EBLabel* label = addLabel("Room");
    label->EBEnabelOutLine(kOutline, 3);
    label->setSystemFontSize(44);
    expectCopies(label, [](const eng::LabelTTF& copy) { EXPECT_FLOAT_EQ(copy.getFontSize(), 44); });
    expectCopiesAroundTheCentre(label, 3);
    label->setDimensions({200, 100});
    EXPECT_EQ(label->getContentSize(), eng::Size(200, 100));
    expectCopies(label,
                 [](const eng::LabelTTF& copy) { EXPECT_EQ(copy.getDimensions(), eng::Size(200, 100)); });
    expectCopiesAroundTheCentre(label, 3);
}

TEST_F(EBLabelTest, SecondOutlineReplacesTheFirst) {
    EBLabel* label = addLabel("Room");
    label->EBEnabelOutLine(kOutline, 2);
    label->EBEnabelOutLine({0, 0, 255, 255}, 1);
    // Four children, not eight: the copies of the first outline are gone.
    EXPECT_EQ(label->getChildrenCount(), 4);
    expectCopies(label, [](const eng::LabelTTF& copy) {
        EXPECT_EQ(copy.getColor(), (eng::Color3B{0, 0, 255}));
    });
    expectCopiesAroundTheCentre(label, 1);
}

TEST_F(EBLabelTest, CountDownRollsTheOutlineToo) {
    // The outline starts on an empty text, so the digits in the copies can only come from the
    // running action. After 1.5 of 5 seconds 3.5 remain, and the label shows 3.
    EBLabel* label = addLabel("");
    label->EBEnabelOutLine(kOutline, 2);
    label->runAction(MoveExTxtTime::create(5));
    step(1.5f);
    EXPECT_EQ(label->getString(), "3");
    expectCopies(label, [](const eng::LabelTTF& copy) { EXPECT_EQ(copy.getString(), "3"); });
    expectCopiesAroundTheCentre(label, 2);
}

TEST_F(EBLabelTest, ScreenshotShowsWhiteTextInsideARedOutline) {
    EBLabel* label = EBLabel::create("Outline", "", 40);
    label->setPosition(200, 150);
    label->EBEnabelOutLine({255, 0, 0, 255}, 2);
    scene->addChild(label);
    auto frame = screenshot("EBLabelOutline");
    ASSERT_NE(frame, nullptr);
    const eng::Rect box = label->getWorldBoundingBox();
    // Blended edge pixels fall between the two tests and count for neither. White needs green
    // above 220 and red needs it below 50, so no pixel counts twice.
    auto white = [](eng::Color4B c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    auto red = [](eng::Color4B c) { return c.r > 200 && c.g < 50 && c.b < 50; };
    EXPECT_GT(countPixels(*frame, box, white), 50) << "the text itself";
    EXPECT_GT(countPixels(*frame, box, red), 50) << "the outline around it";
    // The outline reaches 2 points beyond the text's box, no further.
    const eng::Rect wider(box.minX() - 2, box.minY() - 2, box.size.width + 4, box.size.height + 4);
    // This box adds 6 points on each side where the other adds 2. Equal red counts mean that the
    // ring between them holds no red.
    const eng::Rect widest(box.minX() - 6, box.minY() - 6, box.size.width + 12, box.size.height + 12);
    EXPECT_EQ(countPixels(*frame, widest, red), countPixels(*frame, wider, red));
    EXPECT_EQ(at(*frame, 20, 20), (eng::Color4B{0, 0, 0, 255}));
}

}  // namespace
