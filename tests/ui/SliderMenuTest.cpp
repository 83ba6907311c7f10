/*
 * Checks a slider whose thumb is dragged by touches or placed by calls, along y or along x, and
 * whose value follows the thumb's position. The fixture gives it a travel of 200 points and a
 * maximum value of 100, so the value is half the position. Every notification goes through one
 * callback that counts it, which lets the tests tell how often the slider reports as well as what
 * it holds.
 */
#include "ui/SliderMenu.h"

#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <string>

namespace {

// A slider at (100, 50) with a 20 x 20 thumb, dragged by a real finger that
// takes the thumb at its middle (10 points into it).
class SliderMenuTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        thumb = eng::MenuItem::create(writePicture(dir.path(), "thumb.png", 20, 20, {255, 255, 255, 255}));
        ASSERT_NE(thumb, nullptr);
        slider = SliderMenu::create(thumb);
        ASSERT_NE(slider, nullptr);
        slider->setontrolItem(thumb);
        slider->setPosition(100, 50);
        slider->setMaxPosY(200);
        slider->setMaxValue(100);
        slider->setTarget([this](eng::Ref* sender) {
            ++notifications;
            // The sender is the slider, not the thumb that was touched, so a listener can read the
            // value from it.
            EXPECT_EQ(sender, slider);
        });
        scene->addChild(slider);
    }

    // Takes the thumb where it is now and moves the finger by (dx, dy).
    void drag(float dx, float dy) {
        // Worked out anew for each drag from the thumb's present place; a fixed start point would
        // miss the thumb after the first drag moved it.
        const eng::Vec2 grip = thumb->convertToWorldSpace(eng::Vec2(10, 10));
        touch(eng::TouchPhase::Began, grip);
        touch(eng::TouchPhase::Moved, grip + eng::Vec2(dx, dy));
        touch(eng::TouchPhase::Ended, grip + eng::Vec2(dx, dy));
    }

    TempDir dir;
    eng::MenuItem* thumb = nullptr;
    SliderMenu* slider = nullptr;
    int notifications = 0;
};

struct DragCase {
    const char* name;
    // Chooses the axis. The other coordinate of the thumb is expected to stay 0.
    bool byX;
    float to;  // where the drag takes the thumb along its axis
    float position;
    float value;
};

class SliderMenuDragTest : public SliderMenuTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SliderMenuDragTest, ThumbStaysInItsTravelAndTheValueFollowsOncePerMove) {
    const DragCase& c = GetParam();
    slider->setMoveByX(c.byX);
    drag(c.byX ? c.to : 0, c.byX ? 0 : c.to);
    EXPECT_EQ(thumb->getPosition(), c.byX ? eng::Vec2(c.position, 0) : eng::Vec2(0, c.position));
    EXPECT_FLOAT_EQ(slider->getValue(), c.value);
    // One drag sends a single Moved event; the Began and Ended events around it add no
    // notification.
    EXPECT_EQ(notifications, 1);
}

// The travel set through setMaxPosY limits both axes: 500 to the right stops at 200, as 260
// upwards does. Fractions are cut before the value is worked out, so 50.75 becomes position 50 and
// value 50 / 200 * 100 = 25, not 25.375.
INSTANTIATE_TEST_SUITE_P(Drags, SliderMenuDragTest,
                         ::testing::Values(DragCase{"UpToFifty", false, 50, 50, 25},
                                           DragCase{"AboveTheTravel", false, 260, 200, 100},
                                           DragCase{"BelowZero", false, -40, 0, 0},
                                           DragCase{"FractionTruncated", false, 50.75f, 50, 25},
                                           DragCase{"RightToHundred", true, 100, 100, 50},
                                           DragCase{"PastTheRightEnd", true, 500, 200, 100},
                                           DragCase{"LeftOfZero", true, -30, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SliderMenuTest, DragsContinueFromWhereTheThumbIs) {
    drag(0, 50);
    drag(0, 30);
    // The second drag adds to the first, 50 + 30 = 80, and 80 of 200 gives 40.
    EXPECT_EQ(thumb->getPositionY(), 80);
    EXPECT_FLOAT_EQ(slider->getValue(), 40);
    EXPECT_EQ(notifications, 2);
}

// The touch starts at x 160, well clear of the 20 point thumb at the slider's x of 100. The later
// movement is then ignored as well.
TEST_F(SliderMenuTest, FingerBesideTheThumbMovesNothing) {
    touch(eng::TouchPhase::Began, {160, 60});
    touch(eng::TouchPhase::Moved, {160, 160});
    touch(eng::TouchPhase::Ended, {160, 160});
    EXPECT_EQ(thumb->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(notifications, 0);
}

TEST_F(SliderMenuTest, PlacingAlongYNotifiesAndAlongXDoesNot) {
    slider->SetButtonPosY(100);
    EXPECT_FLOAT_EQ(slider->getValue(), 50);
    EXPECT_EQ(notifications, 1);
    // Placing along x also puts y back from 100 to 0. The value changes to 150 / 200 * 100 = 75,
    // yet the count stays at 1, so a caller has to read it itself.
    slider->SetButtonPosX(150);
    EXPECT_EQ(thumb->getPosition(), eng::Vec2(150, 0));
    EXPECT_FLOAT_EQ(slider->getValue(), 75);
    EXPECT_EQ(notifications, 1);
}

TEST_F(SliderMenuTest, MemberFunctionTargetIsCalledWithTheSlider) {
    struct Listener {
        eng::Ref* seen = nullptr;
        void onValue(eng::Ref* sender) { seen = sender; }
    } listener;
    slider->setTarget(&listener, &Listener::onValue);
    slider->SetButtonPosY(20);
    EXPECT_EQ(listener.seen, slider);
}

// With no travel the position is held at 0, and the value has to come out as 0 although the ratio
// would divide by zero.
TEST_F(SliderMenuTest, SliderWithoutTravelHasValueZero) {
    slider->setMaxPosY(0);
    slider->SetButtonPosY(30);
    EXPECT_EQ(thumb->getPositionY(), 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
}

TEST(SliderMenuCreateTest, NoItemGivesNoSlider) {
    EXPECT_EQ(SliderMenu::create(nullptr), nullptr);
}

}  // namespace
