/*
 * Checks a number label drawn from a char map, where a changed digit also throws off a sprite that
 * grows, fades and removes itself. Tests set a text in a new frame, then count the label's
 * children, which are the pops still running. A cool-down per position keeps a digit from popping
 * again too soon; it shrinks by the last frame's time when a text is set, so the order of stepping
 * and setting matters. Signs are swapped for characters of the map before the text is shown.
 */
#include "ui/LabelAtlasAction.h"

#include "engine/render/Sprite.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <string>

namespace {

constexpr int kCell = 10;
constexpr int kHigh = 16;

// A char map of one row of cells from "0" to ">", each cell its own shade of red.
class LabelAtlasActionTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        // From '0' (48) to '>' (62) there are 15 characters, so the picture is 150 pixels wide.
        auto picture = eng::Image::create(kCell * 15, kHigh);
        for (int cell = 0; cell < 15; ++cell) {
            for (int y = 0; y < kHigh; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    // The last cell gets 14 * 16 = 224, which still fits a byte.
                    picture->setPixel(cell * kCell + x, y, {static_cast<uint8_t>(cell * 16), 0, 0, 255});
                }
            }
        }
        ASSERT_TRUE(picture->savePng(dir / "digits.png"));
    }

    LabelAtlasAction* addLabel(const std::string& text) {
        LabelAtlasAction* label = LabelAtlasAction::create(text, dir / "digits.png", kCell, kHigh, '0');
        EXPECT_NE(label, nullptr);
        scene->addChild(label);
        return label;
    }

    // Sets the text in a new frame of the given length.
    static void setInNextFrame(LabelAtlasAction* label, const std::string& text, float frame = 1.0f / 60) {
        // The step must come before the text, because setting the text takes this frame's length
        // off the cool-downs.
        step(frame);
        label->setString(text);
    }

    static eng::Sprite* pop(const LabelAtlasAction* label, size_t index) {
        return dynamic_cast<eng::Sprite*>(label->getChildren().at(index));
    }

    TempDir dir;
};

TEST_F(LabelAtlasActionTest, OnlyTheChangedDigitPopsAndItsCoolDownBlocksTheNextFrame) {
    LabelAtlasAction* label = addLabel("120");
    EXPECT_EQ(label->getChildrenCount(), 0) << "creation shows the text without popping";

    setInNextFrame(label, "125");
    ASSERT_EQ(label->getChildrenCount(), 1);
    // Position 2 gets 0.19 s, while position 0 gets 0.15 s in the frame test further down.
    EXPECT_FLOAT_EQ(label->getCoolDown(2), 0.19f);
    EXPECT_FLOAT_EQ(label->getCoolDown(0), -1.0f / 60) << "unchanged digits run their timers down too";

    eng::Sprite* popped = pop(label, 0);
    EXPECT_EQ(popped->getTextureRect(), eng::Rect(5 * kCell, 0, kCell, kHigh)) << "the cell of 5";
    // The centre of the third cell: 2 * 10 + 5 = 25 across and 16 / 2 = 8 up.
    EXPECT_EQ(popped->getPosition(), eng::Vec2(2 * kCell + kCell / 2, kHigh / 2));
    EXPECT_EQ(popped->getLocalZOrder(), 1);
    EXPECT_EQ(popped->getOpacity(), 150);

    setInNextFrame(label, "126");
    EXPECT_EQ(label->getString(), "126");
    EXPECT_EQ(label->getChildrenCount(), 1) << "position 2 is still cooling down";
    // About 0.173 s is left. The refused pop did not start the timer again; it only went on
    // running down.
    EXPECT_FLOAT_EQ(label->getCoolDown(2), 0.19f - 1.0f / 60);
}

TEST_F(LabelAtlasActionTest, PopGrowsFadesAndRemovesItself) {
    LabelAtlasAction* label = addLabel("0");
    setInNextFrame(label, "7");
    eng::Sprite* popped = pop(label, 0);
    // The pop removes itself when it ends, which could free it. This reference keeps it readable
    // for the checks after the last step.
    popped->retain();
    step(0.2f);
    EXPECT_GT(popped->getScale(), 1);
    EXPECT_LT(popped->getOpacity(), 150);
    step(0.2f);  // k = 1: 0.4 s
    EXPECT_FLOAT_EQ(popped->getScale(), 2.55f);
    EXPECT_EQ(popped->getParent(), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0);
    popped->release();
}

TEST_F(LabelAtlasActionTest, LeftmostDigitIsOnTopAndLastsLongest) {
    // Starting from an empty text makes all three positions new, so they pop in the same frame.
    LabelAtlasAction* label = addLabel("");
    setInNextFrame(label, "123");
    ASSERT_EQ(label->getChildrenCount(), 3);
    // Drawing order: the rightmost (z 1) first, the leftmost (z 3) on top.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pop(label, i)->getLocalZOrder(), static_cast<int>(i) + 1);
        // Child 0 is the rightmost digit, at 2 * 10 + 5 = 25, and child 2 the leftmost, at 5.
        EXPECT_EQ(pop(label, i)->getPositionX(), (2 - static_cast<int>(i)) * kCell + kCell / 2);
    }
    // The three steps reach 0.45, 0.55 and 0.65 s, each just past the end of one pop.
    step(0.45f);
    EXPECT_EQ(label->getChildrenCount(), 2) << "0.4 s for the rightmost";
    step(0.1f);
    EXPECT_EQ(label->getChildrenCount(), 1) << "0.5 s for the middle one";
    step(0.1f);
    EXPECT_EQ(label->getChildrenCount(), 0) << "0.6 s for the leftmost";
}

struct SignCase {
    const char* name;
    const char* before;
    const char* text;
    const char* shown;
    int pops;
};

class LabelAtlasActionSignTest : public LabelAtlasActionTest,
                                 public ::testing::WithParamInterface<SignCase> {};

TEST_P(LabelAtlasActionSignTest, SignsShowThroughTheirCellsAndNeverPop) {
    const SignCase& c = GetParam();
    LabelAtlasAction* label = addLabel(c.before);
    setInNextFrame(label, c.text);
    EXPECT_EQ(label->getString(), c.shown);
    EXPECT_EQ(label->getChildrenCount(), c.pops);
}

// '-' and '+' lie before '0' in ASCII, so the map has no cells for them; '=' and '>' take their
// place. In the last case "5" becomes "=5": the digit moves to position 1, which was empty, and
// pops although its value is the same. In the third case the shown text does not change, so
// nothing pops.
INSTANTIATE_TEST_SUITE_P(Signs, LabelAtlasActionSignTest,
                         ::testing::Values(SignCase{"MinusFive", "0", "-5", "=5", 1},
                                           SignCase{"PlusThree", "", "+3", ">3", 1},
                                           SignCase{"MinusUnchangedDigit", "=5", "-5", "=5", 0},
                                           SignCase{"SignMovesTheDigits", "5", "-5", "=5", 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LabelAtlasActionTest, CreationTextIsShownThroughTheSignCells) {
    EXPECT_EQ(addLabel("-12")->getString(), "=12");
}

struct FrameCase {
    const char* name;
    float frame;
    int pops;
};

class LabelAtlasActionFrameTest : public LabelAtlasActionTest,
                                  public ::testing::WithParamInterface<FrameCase> {};

TEST_P(LabelAtlasActionFrameTest, CoolDownRunsDownByTheLastFrameTime) {
    const FrameCase& c = GetParam();
    LabelAtlasAction* label = addLabel("0");
    setInNextFrame(label, "1");  // position 0 cools down for 0.15 s
    ASSERT_EQ(label->getChildrenCount(), 1);
    // Clears the first pop so that the count below sees only the second change. The cool-down
    // belongs to the label and keeps running.
    label->removeAllChildren();
    setInNextFrame(label, "2", c.frame);
    EXPECT_EQ(label->getChildrenCount(), c.pops);
}

// From 0.15 s a frame of 0.1 leaves 0.05 and still blocks, while 0.2 and 1.0 use it up. The 5 s
// pause is not taken at full length, so the digit stays blocked.
INSTANTIATE_TEST_SUITE_P(Frames, LabelAtlasActionFrameTest,
                         ::testing::Values(FrameCase{"ShortFrame", 0.1f, 0},
                                           FrameCase{"LongerThanCoolDown", 0.2f, 1},
                                           FrameCase{"Second", 1.0f, 1},
                                           FrameCase{"BackgroundPauseCountsAsOneFrame", 5.0f, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LabelAtlasActionTest, PositionsFromTwentyOnAreShownButNeverPop) {
    LabelAtlasAction* label = addLabel("");
    // Of 25 new digits, positions 0 to 19 pop, and position 20 is the first without a running
    // timer.
    const std::string text(25, '8');
    setInNextFrame(label, text);
    EXPECT_EQ(label->getString(), text);
    EXPECT_EQ(label->getChildrenCount(), 20);
    EXPECT_FLOAT_EQ(label->getCoolDown(20), 0);
}

TEST_F(LabelAtlasActionTest, SwitchedOffItOnlyShowsTheText) {
    LabelAtlasAction* label = addLabel("1");
    label->setIsAction(false);
    setInNextFrame(label, "2");
    EXPECT_EQ(label->getChildrenCount(), 0);
    // The first switch is still off here, so this second one alone lets the one-digit text pop.
    label->setIsInShaortTxt(true);
    setInNextFrame(label, "3");
    EXPECT_EQ(label->getChildrenCount(), 1);
}

TEST_F(LabelAtlasActionTest, MissingCharMapGivesNoLabel) {
    EXPECT_EQ(LabelAtlasAction::create("1", dir / "none.png", kCell, kHigh, '0'), nullptr);
}

}  // namespace
