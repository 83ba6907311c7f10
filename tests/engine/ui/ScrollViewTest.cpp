/*
 * Lays items out in lists and drags scroll views with simulated fingers, then reads the positions
 * back. A table says where two items of different sizes land for each direction and gravity. The
 * scrolling tests share one view whose container is three times as tall, so the container's y runs
 * from -200, with its top in view, to 0, with its bottom in view. Touches are given in scene
 * coordinates, while container positions are relative to the view, whose corner is at (100, 100).
 */
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lists lining their items up, and scroll views following, stopping and
// springing back from a finger.
namespace {

using namespace eng;

Widget* item(Size size) {
    Widget* widget = Widget::create();
    widget->setContentSize(size);
    return widget;
}

struct GravityCase {
    const char* name;
    ScrollView::Direction direction;
    ListView::Gravity gravity;
    // Bottom-left corners of a 40 x 20 and a 60 x 30 item in a 100 x 200 list with margin 5.
    Vec2 first;
    Vec2 second;
};

class ListGravityTest : public UiFixture, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(ListGravityTest, ItemsLineUpWithMarginAndGravity) {
    const GravityCase& c = GetParam();
    ListView* list = ListView::create();
    list->setContentSize({100, 200});
    list->setListDirection(c.direction);
    list->setGravity(c.gravity);
    list->setItemsMargin(5);
    scene->addChild(list);
    Widget* first = item({40, 20});
    Widget* second = item({60, 30});
    second->setAnchorPoint({0.5f, 0.5f});  // placed by its bounding box all the same
    list->pushBackCustomItem(first);
    list->pushBackCustomItem(second);
    // Lays the list out at once, so the corners can be read without running a frame.
    list->doLayout();
    // Corners are compared, not positions: with its anchor in the middle, the second item's
    // position lies 30 right of its corner and 15 above it.
    EXPECT_EQ(first->getBoundingBox().origin, c.first);
    EXPECT_EQ(second->getBoundingBox().origin, c.second);
}

using D = ScrollView::Direction;
using G = ListView::Gravity;
// Vertical lists fill downwards: 200 - 20 = 180 for the first item, then 180 - 5 - 30 = 145.
// Gravity moves only x, as in 100 - 60 = 40 for Right. Horizontal lists run to the right, 40 + 5 =
// 45, and gravity moves y, as in (200 - 30) / 2 = 85 for the centre. Row gravity in a vertical
// list falls back to the left, and direction None lines up like a vertical list.
INSTANTIATE_TEST_SUITE_P(
    Gravities, ListGravityTest,
    ::testing::Values(GravityCase{"VerticalLeft", D::Vertical, G::Left, {0, 180}, {0, 145}},
                      GravityCase{"VerticalRight", D::Vertical, G::Right, {60, 180}, {40, 145}},
                      GravityCase{"VerticalCentre", D::Vertical, G::CenterHorizontal, {30, 180}, {20, 145}},
                      GravityCase{
                          "VerticalWithRowGravityStartsLeft", D::Vertical, G::Top, {0, 180}, {0, 145}},
                      GravityCase{"NotScrollingLinesUpFromTheTop", D::None, G::Left, {0, 180}, {0, 145}},
                      GravityCase{"HorizontalTop", D::Horizontal, G::Top, {0, 180}, {45, 170}},
                      GravityCase{"HorizontalBottom", D::Horizontal, G::Bottom, {0, 0}, {45, 0}},
                      GravityCase{"HorizontalCentre", D::Horizontal, G::CenterVertical, {0, 90}, {45, 85}}),
    [](const auto& row) { return std::string(row.param.name); });

class ScrollViewTest : public UiFixture {
protected:
    // A 100 x 100 view at (100, 100) onto a 100 x 300 container, showing its top.
    ScrollView* view(bool bounce) {
        ScrollView* scroll = ScrollView::create();
        scroll->setContentSize({100, 100});
        scroll->setPosition(100, 100);
        scroll->setInnerContainerSize({100, 300});
        scroll->setBounceEnabled(bounce);
        scene->addChild(scroll);
        return scroll;
    }
};

TEST_F(ScrollViewTest, NewContainerShowsItsTopAndListsGrowTheirContainer) {
    ScrollView* scroll = view(false);
    EXPECT_EQ(scroll->getInnerContainerPosition(), (Vec2{0, -200}));

    ListView* list = ListView::create();
    list->setContentSize({100, 100});
    scene->addChild(list);
    for (int i = 0; i < 5; ++i) {
        list->pushBackCustomItem(item({100, 40}));
    }
    // Set after the items are in, and still counted: 5 x 40 plus 4 gaps of 10 makes 240. The
    // container's y is then 100 - 240 = -140, and the first item's 240 - 40 = 200.
    list->setItemsMargin(10);
    list->doLayout();
    EXPECT_EQ(list->getInnerContainerSize(), (Size{100, 240}));
    EXPECT_EQ(list->getInnerContainerPosition(), (Vec2{0, -140}));
    EXPECT_EQ(list->getItem(0)->getPosition(), (Vec2{0, 200})) << "first item at the top";
}

TEST_F(ScrollViewTest, DragScrollsAndStopsAtTheEndsWithoutBounce) {
    ScrollView* scroll = view(false);
    // 50 up takes the container from -200 to -150. The next drag would carry it 250 further, to
    // 100, but it is held at 0. The last one moves it back at once, with no surplus to undo first.
    drag({150, 150}, {150, 200});
    EXPECT_EQ(scroll->getInnerContainerPosition(), (Vec2{0, -150}));
    drag({150, 150}, {150, 400});
    EXPECT_EQ(scroll->getInnerContainerPosition(), (Vec2{0, 0})) << "stops at the bottom end";
    drag({150, 150}, {150, 140});
    EXPECT_EQ(scroll->getInnerContainerPosition(), (Vec2{0, -10}));
}

TEST_F(ScrollViewTest, BounceLetsTheContainerPastTheEndAndSpringsBackFrameByFrame) {
    ScrollView* scroll = view(true);
    touch(TouchPhase::Began, {150, 150});
    // Starting from exactly -200, this move counts in full, 20 points to -220. The next one starts
    // beyond the end and counts half, 10 of its 20 points.
    touch(TouchPhase::Moved, {150, 130});
    EXPECT_EQ(scroll->getInnerContainerPosition().y, -220) << "past the top end";
    touch(TouchPhase::Moved, {150, 110});
    EXPECT_EQ(scroll->getInnerContainerPosition().y, -230) << "half speed past the end";
    step(0.1f);
    EXPECT_EQ(scroll->getInnerContainerPosition().y, -230) << "no spring while the finger is down";
    touch(TouchPhase::Ended, {150, 110});
    step(1.0f / 60);
    float after = scroll->getInnerContainerPosition().y;
    EXPECT_GT(after, -230);
    EXPECT_LT(after, -200) << "one frame covers part of the way";
    // Two seconds of frames. The comparison after them is exact, so the spring has to land on -200
    // and not merely draw near it.
    for (int i = 0; i < 120; ++i) {
        step(1.0f / 60);
    }
    EXPECT_EQ(scroll->getInnerContainerPosition().y, -200);
}

TEST_F(ScrollViewTest, DragStartingOnAButtonCancelsTheButtonAndScrolls) {
    ScrollView* scroll = view(false);
    Button* button = Button::create();
    button->setContentSize({100, 50});
    // In the scene the button covers y 130 to 180: 100 for the view, less 200 for the container,
    // plus 230. The finger at y 150 goes down on it.
    button->setPosition(0, 230);  // inside the view at the top
    std::vector<Widget::TouchEventType> phases;
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType type) { phases.push_back(type); });
    scroll->addLayoutChild(button, 0);

    drag({150, 150}, {150, 190}, 4);
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), Widget::TouchEventType::Began);
    EXPECT_EQ(phases.back(), Widget::TouchEventType::Canceled);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), Widget::TouchEventType::Ended), 0);
    EXPECT_EQ(scroll->getInnerContainerPosition().y, -170) << "moved by all of the drag";

    phases.clear();
    drag({150, 190}, {150, 195}, 1);
    EXPECT_EQ(phases.back(), Widget::TouchEventType::Ended) << "a small slip is still a tap";
}

TEST_F(ScrollViewTest, ItemsScrolledOutOfTheViewTakeNoTouch) {
    ScrollView* scroll = view(false);
    Button* low = Button::create();
    low->setContentSize({100, 50});
    low->setPosition(0, 0);  // the container's bottom: 200 points below the view
    bool touched = false;
    low->addTouchEventListener([&](Widget*, Widget::TouchEventType) { touched = true; });
    scroll->addLayoutChild(low, 0);
    // The button lies at y -100 to -50, so the tap is inside its rectangle and only the view's
    // clipping keeps it away. After jumpToBottom the container is at 0 and the button at 100 to
    // 150, under the second tap.
    tap({150, -80});
    EXPECT_FALSE(touched) << "outside the clipping view";
    scroll->jumpToBottom();
    tap({150, 120});
    EXPECT_TRUE(touched);
}

}  // namespace
