/*
 * Puts widgets in the scene, plays finger phases at chosen points and compares a log of what the
 * widgets reported. A helper makes 100 x 100 widgets whose listeners append to one shared list as
 * they fire, so comparing the whole list checks the order of phases and clicks, who got the
 * finger, and that no other logged widget heard it. The list has to be cleared wherever a later
 * gesture is to be judged alone. Check boxes and menu items add callbacks of their own to the same
 * list.
 */
#include "engine/nodes/Menu.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Fingers on widgets: the phases each one reports, who claims a finger, and
// what hides a widget from touch.
namespace {

using namespace eng;
using Type = Widget::TouchEventType;

const char* phaseName(Type type) {
    switch (type) {
        case Type::Began:
            return "began";
        case Type::Moved:
            return "moved";
        case Type::Ended:
            return "ended";
        case Type::Canceled:
            return "canceled";
    }
    // Reached only by a value outside the four enumerators, since the switch names them all and
    // has no default.
    return "?";
}

class WidgetTouchTest : public UiFixture {
protected:
    // A touchable widget of 100 x 100 at `position` that logs "<name> <phase>" and "<name> click".
    template <typename T = Widget>
    T* target(const std::string& name, Vec2 position, Node* parent = nullptr, T* widget = T::create()) {
        widget->setName(name);
        widget->setContentSize({100, 100});
        widget->setPosition(position);
        widget->setTouchEnabled(true);
        // The lambdas copy `name`, because the argument may be a temporary string that is gone
        // once target() returns. They reach `events` through `this`, so they must not fire after
        // the fixture is destroyed.
        widget->addTouchEventListener(
            [this, name](Widget*, Type type) { events.push_back(name + " " + phaseName(type)); });
        widget->addClickEventListener([this, name](Widget*) { events.push_back(name + " click"); });
        (parent != nullptr ? parent : scene)->addChild(widget);
        return widget;
    }

    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(WidgetTouchTest, TapInsideReportsBeganEndedAndAClick) {
    target("a", {50, 50});
    tap({100, 100});
    EXPECT_EQ(events, (Events{"a began", "a ended", "a click"}));
}

TEST_F(WidgetTouchTest, ReleaseOutsideReportsCanceledAndNoEnded) {
    Button* button = target<Button>("ok", {50, 50});
    // The first of the two moves goes to (200, 175), already off the widget, which ends at 150. It
    // is still reported, because the widget took the finger at Began; the lift outside then makes
    // it Canceled.
    drag({100, 100}, {300, 250}, 2);
    EXPECT_EQ(events, (Events{"ok began", "ok moved", "ok moved", "ok canceled"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WidgetTouchTest, HighlightFollowsTheFingerAndALiftBackInsideIsAClick) {
    Widget* widget = target("a", {50, 50});
    touch(TouchPhase::Began, {100, 100});
    EXPECT_TRUE(widget->isHighlighted());
    touch(TouchPhase::Moved, {300, 100});
    EXPECT_FALSE(widget->isHighlighted()) << "finger off the widget";
    touch(TouchPhase::Moved, {120, 120});
    EXPECT_TRUE(widget->isHighlighted());
    touch(TouchPhase::Ended, {120, 120});
    EXPECT_EQ(events.back(), "a click");
}

TEST_F(WidgetTouchTest, HostCancelReportsCanceled) {
    target("a", {50, 50});
    touch(TouchPhase::Began, {100, 100});
    // The touch ends here without a lift, and the widget hears Canceled although the finger was
    // still inside it.
    Director::instance().getEventDispatcher().cancelAllTouches();
    EXPECT_EQ(events, (Events{"a began", "a canceled"}));
}

TEST_F(WidgetTouchTest, DisabledWidgetTakesNoTouchAndTheOneBehindGetsIt) {
    target("behind", {50, 50});
    // Added later at the same place and z-order, so it lies in front.
    Button* front = target<Button>("front", {50, 50});
    front->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(events, (Events{"behind began", "behind ended", "behind click"}));

    events.clear();
    front->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(events, (Events{"front began", "front ended", "front click"})) << "swallowed when enabled";
}

TEST_F(WidgetTouchTest, DisablingDuringATouchCancelsIt) {
    Widget* widget = target("a", {50, 50});
    touch(TouchPhase::Began, {100, 100});
    widget->setEnabled(false);
    // The lift is inside the widget, yet it brings neither Ended nor a click: a widget disabled
    // under the finger gets a single Canceled.
    touch(TouchPhase::Ended, {100, 100});
    EXPECT_EQ(events, (Events{"a began", "a canceled"}));
}

TEST_F(WidgetTouchTest, HiddenParentHidesItsWidgetsFromTouch) {
    target("behind", {50, 50});
    Layout* panel = Layout::create();
    scene->addChild(panel);
    target("inner", {50, 50}, panel);
    // Only the panel is hidden; "inner" itself stays visible, so the hit test has to look at the
    // parents too.
    panel->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(events, (Events{"behind began", "behind ended", "behind click"}));

    events.clear();
    panel->setVisible(true);
    tap({100, 100});
    EXPECT_EQ(events.front(), "inner began");
}

TEST_F(WidgetTouchTest, WithoutSwallowingTheWidgetBehindHearsTheFingerToo) {
    target("behind", {50, 50});
    Widget* front = target("front", {50, 50});
    front->setSwallowTouches(false);
    tap({100, 100});
    // Each phase reaches the front widget first, and its click comes before the one behind hears
    // of the lift.
    EXPECT_EQ(events, (Events{"front began", "behind began", "front ended", "front click", "behind ended",
                              "behind click"}));
}

TEST_F(WidgetTouchTest, HitTestFollowsTheWorldTransform) {
    Node* holder = Node::create();
    holder->setPosition(200, 150);
    holder->setScale(0.5f);
    holder->setRotation(90);
    scene->addChild(holder);
    // 100 x 100 at the holder's origin: turned clockwise and halved it covers x 200..250, y 100..150.
    target("turned", {0, 0}, holder);
    // A local point (x, y) lands at (200 + y / 2, 150 - x / 2). This tap is local (20, 20),
    // inside; the next, at y 160, has local x -20 and misses.
    tap({210, 140});
    EXPECT_EQ(events.front(), "turned began");
    events.clear();
    tap({210, 160});
    EXPECT_TRUE(events.empty()) << "above the turned square";
}

TEST_F(WidgetTouchTest, ClippingLayoutHidesTheClippedPartOfItsChildren) {
    Layout* window = Layout::create();
    window->setContentSize({100, 100});
    window->setPosition(50, 50);
    window->setClippingEnabled(true);
    scene->addChild(window);
    target("wide", {50, 0}, window);  // half of it lies right of the window
    tap({120, 100});
    EXPECT_EQ(events.front(), "wide began");
    events.clear();
    // The widget spans x 100 to 200, so the tap is on it, but right of the window's edge at 150.
    tap({180, 100});
    EXPECT_TRUE(events.empty()) << "the clipped-away half";
}

TEST_F(WidgetTouchTest, AWidgetMayRemoveItselfFromItsOwnClick) {
    Widget* widget = target("closing", {50, 50});
    // This takes the place of the click listener set by target(), so the log holds no "closing
    // click".
    widget->addClickEventListener([](Widget* sender) { sender->removeFromParent(); });
    tap({100, 100});
    step();  // the removed widget is released at the end of the frame
    EXPECT_EQ(scene->getChildrenCount(), 0);
    tap({100, 100});
    EXPECT_EQ(events, (Events{"closing began", "closing ended"})) << "gone: the second tap reaches nothing";
}

TEST_F(WidgetTouchTest, PhasesAreNumberedAsClientHandlersCompareThem) {
    EXPECT_EQ(static_cast<int>(Type::Began), 0);
    EXPECT_EQ(static_cast<int>(Type::Moved), 1);
    EXPECT_EQ(static_cast<int>(Type::Ended), 2);
    EXPECT_EQ(static_cast<int>(Type::Canceled), 3);
}

// ---------------------------------------------------------------- check box

TEST_F(WidgetTouchTest, CheckBoxReportsEveryStateChangeBeforeTheEndedPhase) {
    CheckBox* box = target<CheckBox>("box", {50, 50});
    // Logs both the event and the state read from the box, so an entry such as "selected (on)"
    // shows that the state is set before the callback runs.
    box->addEventListener([this](CheckBox* sender, CheckBox::EventType type) {
        events.push_back(std::string(type == CheckBox::EventType::Selected ? "selected" : "unselected") +
                         (sender->isSelected() ? " (on)" : " (off)"));
    });
    tap({100, 100});
    tap({100, 100});
    EXPECT_EQ(events, (Events{"box began", "selected (on)", "box ended", "box click", "box began",
                              "unselected (off)", "box ended", "box click"}));

    events.clear();
    // The two taps have left the box off, and a drag that ends outside keeps it so.
    drag({100, 100}, {300, 100}, 1);
    EXPECT_EQ(events, (Events{"box began", "box moved", "box canceled"})) << "lifted outside: no change";
    EXPECT_FALSE(box->isSelected());
}

TEST_F(WidgetTouchTest, CheckBoxHandlerOfEndedMaySetAnotherState) {
    CheckBox* box = target<CheckBox>("box", {50, 50});
    // A rule choice that cannot be cleared by touching it: the handler puts it back.
    box->addTouchEventListener([](Widget* sender, Type type) {
        // The tap clears the box before Ended is reported, so setting it here has the last word.
        // If the order were reversed, the box would end up cleared.
        if (type == Type::Ended) {
            static_cast<CheckBox*>(sender)->setSelected(true);
        }
    });
    box->setSelected(true);
    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
}

// ---------------------------------------------------------------- menu

TEST_F(WidgetTouchTest, MenuClaimsAFingerOnlyWhenItHitsAnItem) {
    std::string red = plain("red", 40, 40, testpic::kRed);
    // Covers 0 to 100 both ways, so every tap below would hit this widget if the menu let the
    // finger through.
    target("behind", {0, 0});
    Menu* menu = Menu::create();
    scene->addChild(menu, 5);
    MenuItem* item = MenuItem::create(red, {}, {}, [this](MenuItem*) { events.push_back("item"); });
    ASSERT_NE(item, nullptr);
    item->setPosition(10, 10);
    menu->addChild(item);

    tap({80, 80});
    EXPECT_EQ(events, (Events{"behind began", "behind ended", "behind click"})) << "beside the item";
    events.clear();

    touch(TouchPhase::Began, {20, 20});
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Ended, {20, 20});
    // Nothing from "behind" this time: hitting an item keeps the finger with the menu.
    EXPECT_EQ(events, (Events{"item"}));

    events.clear();
    item->setEnabled(false);
    tap({20, 20});
    EXPECT_EQ(events.front(), "behind began") << "a disabled item claims nothing";
}

TEST_F(WidgetTouchTest, MenuItemLiftedElsewhereDoesNotActivate) {
    Menu* menu = Menu::create();
    scene->addChild(menu);
    MenuItem* item = MenuItem::create(plain("red", 40, 40, testpic::kRed), {}, {},
                                      [this](MenuItem*) { events.push_back("item"); });
    menu->addChild(item);
    drag({20, 20}, {200, 200}, 2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(item->isSelected());
}

}  // namespace
