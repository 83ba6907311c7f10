/*
 * Checks a progress bar built from a back picture, a bar picture and a caption: how a value and a
 * maximum become the visible width of the bar and the caption text, and how the result looks on
 * screen. The fixture writes two plain pictures into a temporary folder, and addBar builds a
 * widget from their paths and hangs it in the scene. The layout tests read the child sprites and
 * the caption directly, while the last test renders a frame and samples its pixels.
 */
#include "ui/ProgressBarWidget.h"

#include "engine/nodes/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <string>

namespace {

constexpr eng::Color4B kGrey{90, 90, 90, 255};
constexpr eng::Color4B kRed{255, 0, 0, 255};

// A 200 x 20 grey back with a red bar of the same size, centred at (200, 150).
class ProgressBarWidgetTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        back = writePicture(dir.path(), "back.png", 200, 20, kGrey);
        bar = writePicture(dir.path(), "bar.png", 200, 20, kRed);
    }

    // At (200, 150) the 200 x 20 back covers x 100..300 and y 140..160. The screenshot test
    // samples points chosen for exactly this place, so moving the widget means moving those points
    // too.
    ProgressBarWidget* addBar(const std::string& backPicture, const std::string& barPicture) {
        ProgressBarWidget* widget = ProgressBarWidget::create(backPicture, barPicture);
        EXPECT_NE(widget, nullptr);
        widget->setPosition(200, 150);
        scene->addChild(widget);
        return widget;
    }

    TempDir dir;
    std::string back, bar;
};

struct ProgressCase {
    const char* name;
    float value;
    float maximum;
    // Expected width of the cut, 200 * value / maximum: 3 of 10 gives 60.
    float barWidth;
    const char* caption;
};

class ProgressBarWidgetDataTest : public ProgressBarWidgetTest,
                                  public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressBarWidgetDataTest, CutsTheBarAndWritesValueSlashMaximum) {
    const ProgressCase& c = GetParam();
    ProgressBarWidget* widget = addBar(back, bar);
    widget->setProgressWithData(c.value, c.maximum);
    // The bar is cut through its texture rect, not scaled, so the left edge and the height of 20
    // stay as they are.
    EXPECT_EQ(widget->getBarSprite()->getTextureRect(), eng::Rect(0, 0, c.barWidth, 20));
    EXPECT_EQ(widget->getCaption()->getString(), c.caption);
}

// A maximum of zero or less is replaced by 1, so 5 of 0 gives 200 * 5 = 1000 and 0.5 of -3 gives
// 100. Nothing limits the value either: 15 of 10 asks for 300, more than the picture's width.
INSTANTIATE_TEST_SUITE_P(
    Values, ProgressBarWidgetDataTest,
    ::testing::Values(ProgressCase{"ThreeOfTen", 3, 10, 60, "3/10"},
                      ProgressCase{"HalfSteps", 2.5f, 10, 50, "2.5/10"},
                      ProgressCase{"Full", 10, 10, 200, "10/10"}, ProgressCase{"Empty", 0, 10, 0, "0/10"},
                      ProgressCase{"MaximumZeroCountsAsOne", 5, 0, 1000, "5/1"},
                      ProgressCase{"NegativeMaximumCountsAsOne", 0.5f, -3, 100, "0.5/1"},
                      ProgressCase{"AboveTheMaximumIsNotLimited", 15, 10, 300, "15/10"},
                      ProgressCase{"SixSignificantDigits", 1.0f / 3, 1, 200 * (1.0f / 3), "0.333333/1"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ProgressBarWidgetTest, StartsAsTheWidgetManagerLeavesIt) {
    ProgressBarWidget* widget = addBar(back, bar);
    ASSERT_EQ(widget->getChildrenCount(), 3);
    EXPECT_EQ(widget->getChildren()[0], widget->getBackSprite());
    EXPECT_EQ(widget->getChildren()[2], widget->getCaption()) << "the caption on top";
    EXPECT_EQ(widget->getBarSprite()->getAnchorPoint(), eng::Vec2(0, 0.5f));
    // Half of the back's 200 to the left of the widget's origin. With the anchor on the bar's left
    // edge, a narrower cut shortens the bar from the right.
    EXPECT_FLOAT_EQ(widget->getBarSprite()->getPositionX(), -100);
    EXPECT_EQ(widget->getCaption()->getString(), "1");
    EXPECT_FLOAT_EQ(widget->getCaption()->getFontSize(), 20);
}

TEST_F(ProgressBarWidgetTest, FontSizeZeroHidesTheCaption) {
    ProgressBarWidget* widget = addBar(back, bar);
    widget->setFontSize(0);
    EXPECT_FALSE(widget->getCaption()->isVisible());
    widget->setFontSize(24);
    EXPECT_TRUE(widget->getCaption()->isVisible());
    EXPECT_FLOAT_EQ(widget->getCaption()->getFontSize(), 24);
    widget->setTextColor({1, 2, 3});
    EXPECT_EQ(widget->getCaption()->getColor(), (eng::Color3B{1, 2, 3}));
}

// An unreadable path still yields a sprite, but an empty name yields none, so setting the progress
// has to work without a bar and still write the caption.
TEST_F(ProgressBarWidgetTest, MissingPicturesShowTheErrorPictureAndEmptyNamesNothing) {
    ProgressBarWidget* widget = addBar(dir / "none.png", "");
    ASSERT_NE(widget->getBackSprite(), nullptr);
    EXPECT_NE(widget->getBackSprite()->getTexture()->path().find("public/Error.png"), std::string::npos);
    EXPECT_EQ(widget->getBarSprite(), nullptr);
    widget->setProgressWithData(1, 2);
    EXPECT_EQ(widget->getCaption()->getString(), "1/2");
}

TEST_F(ProgressBarWidgetTest, ScreenshotAtThirtyPercent) {
    ProgressBarWidget* widget = addBar(back, bar);
    widget->setFontSize(16);
    widget->setProgressWithData(3, 10);
    auto frame = screenshot("ProgressBarWidget30");
    ASSERT_NE(frame, nullptr);
    // The back spans x 100..300; the bar its first 60 points.
    for (float x : {102.0f, 130.0f, 158.0f}) {
        // The cut ends at 100 + 60 = 160; 158 and 162 lie two points to either side of it.
        EXPECT_EQ(at(*frame, x, 150), kRed) << "bar at x " << x;
    }
    for (float x : {162.0f, 240.0f, 297.0f}) {
        EXPECT_EQ(at(*frame, x, 145), kGrey) << "back at x " << x;
    }
    EXPECT_EQ(at(*frame, 98, 150), (eng::Color4B{0, 0, 0, 255})) << "left of the back";
    EXPECT_EQ(at(*frame, 200, 162), (eng::Color4B{0, 0, 0, 255})) << "above the back";
    // Neither the red bar nor the grey back passes this test, since each has a channel of 90 or
    // less, so the pixels counted come from the caption.
    auto white = [](eng::Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(countPixels(*frame, widget->getCaption()->getWorldBoundingBox(), white), 10)
        << "the caption 3/10";
}

}  // namespace
