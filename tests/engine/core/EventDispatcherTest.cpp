/*
 * Checks how the event dispatcher picks listeners for touches, custom events, keys and text. For
 * touches, a listener is asked at the beginning whether it claims the finger, and only one that
 * says yes gets the later phases; a swallowing claim also hides the touch from listeners behind
 * it. Most tests place buttons that log each call, send touches at chosen points and compare the
 * whole log, so order and absence count as much as presence. Others change nodes or listeners in
 * the middle of a touch or a dispatch to check lifetimes.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/CustomEventListener.h"
#include "engine/core/KeyboardListener.h"
#include "engine/core/MultiTouchListener.h"
#include "engine/core/TextInputListener.h"
#include "engine/core/TouchListener.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace eng;

// Square buttons whose listeners claim touches that land on them and log
// every call as "<name> <phase>".
class TouchFixture : public CoreFixture {
protected:
    EventDispatcher& dispatcher() { return Director::instance().getEventDispatcher(); }

    // The square is 100 by 100, so a button at (300, 0) is hit at (350, 50) and missed at (200,
    // 50). Its listener is tied to the node, which gives it the node's place in front or behind,
    // its visibility and its lifetime.
    Node* button(const std::string& name, Vec2 position, int z = 0, bool swallow = true,
                 Node* parent = nullptr) {
        Node* node = addNode(parent, z);
        node->setName(name);
        node->setContentSize({100, 100});
        node->setPosition(position);
        TouchListener* listener = TouchListener::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, node, name](const Touch& touch) {
            bool hit = node->hitTest(touch.location);
            log.push_back(name + (hit ? " began" : " missed"));
            // The result decides the claim: true brings the move, end or cancel of this finger
            // here, false ends the matter for this listener.
            return hit;
        };
        listener->onTouchMoved = [this, name](const Touch&) { log.push_back(name + " moved"); };
        listener->onTouchEnded = [this, node, name](const Touch& touch) {
            // The end is tested against the square again because it is delivered even when the
            // finger has left the button.
            log.push_back(name + (node->hitTest(touch.location) ? " ended inside" : " ended outside"));
        };
        listener->onTouchCancelled = [this, name](const Touch&) { log.push_back(name + " cancelled"); };
        dispatcher().addListener(listener, node);
        // The map holds plain pointers and takes no reference, so an entry may be used only while
        // something else, such as the dispatcher, keeps the listener.
        listeners[name] = listener;
        return node;
    }

    void tap(Vec2 at, int id = 0) {
        dispatcher().dispatchTouch(TouchPhase::Began, id, at);
        dispatcher().dispatchTouch(TouchPhase::Ended, id, at);
    }

    std::vector<std::string> log;
    std::map<std::string, TouchListener*> listeners;
};

using Log = std::vector<std::string>;

// One row sets the state of the top button and of its parent, then lists the complete log expected
// from a single tap.
struct RoutingCase {
    const char* name;
    bool topSwallows;
    bool topHidden;
    bool topParentHidden;
    Log expected;
};

class TouchRoutingTest : public TouchFixture, public ::testing::WithParamInterface<RoutingCase> {};

// "top" lies over "bottom" (higher z-order), both under the tapped point.
TEST_P(TouchRoutingTest, FrontMostFirstWithSwallowingAndVisibility) {
    const RoutingCase& c = GetParam();
    // The parent's z-order of 5 beats the 1 of bottom although top itself has 0 inside it, so the
    // order follows the whole tree and not the node's own number.
    Node* holder = addNode(nullptr, 5);
    button("bottom", {0, 0}, 1);
    Node* top = button("top", {50, 50}, 0, c.topSwallows, holder);
    top->setVisible(!c.topHidden);
    holder->setVisible(!c.topParentHidden);
    // The point lies in both squares, which span 0 to 100 and 50 to 150 on each axis, so only
    // swallowing and visibility decide who is called.
    tap({75, 75});
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Routing, TouchRoutingTest,
    ::testing::Values(
        RoutingCase{"SwallowedByTheTop", true, false, false, {"top began", "top ended inside"}},
        RoutingCase{"SharedWhenNotSwallowed",
                    false,
                    false,
                    false,
                    {"top began", "bottom began", "top ended inside", "bottom ended inside"}},
        RoutingCase{"HiddenListenerIsSkipped", true, true, false, {"bottom began", "bottom ended inside"}},
        RoutingCase{"HiddenAncestorSkipsIt", true, false, true, {"bottom began", "bottom ended inside"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TouchFixture, ATouchThatBeginsOnANodeAndEndsOutsideStaysWithIt) {
    button("a", {0, 0});
    button("b", {300, 0});
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {50, 50});
    dispatcher().dispatchTouch(TouchPhase::Moved, 0, {200, 50});
    dispatcher().dispatchTouch(TouchPhase::Ended, 0, {350, 50});
    // b was added later at the same z-order, so it is in front and is asked first. The finger ends
    // over b, but the end still goes to a, which claimed the touch.
    EXPECT_EQ(log, (Log{"b missed", "a began", "a moved", "a ended outside"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0);
}

TEST_F(TouchFixture, AListenerThatDeclinesGetsNothingMoreOfThatTouch) {
    button("a", {0, 0});
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {500, 500});
    // This point is inside a, yet nothing is logged, because the claim is settled when the touch
    // begins and not asked for again.
    dispatcher().dispatchTouch(TouchPhase::Moved, 0, {50, 50});
    dispatcher().dispatchTouch(TouchPhase::Ended, 0, {50, 50});
    EXPECT_EQ(log, (Log{"a missed"}));
}

TEST_F(TouchFixture, FingersAreRoutedByTheirOwnIds) {
    button("a", {0, 0});
    button("b", {300, 0});
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {50, 50});
    dispatcher().dispatchTouch(TouchPhase::Began, 1, {350, 50});
    dispatcher().dispatchTouch(TouchPhase::Ended, 1, {350, 50});
    dispatcher().dispatchTouch(TouchPhase::Cancelled, 0, {50, 50});
    // Finger 1 leaves no entry for a, since b is asked first and swallows it. The end of finger 1
    // does not disturb the claim on finger 0.
    EXPECT_EQ(log, (Log{"b missed", "a began", "b began", "b ended inside", "a cancelled"}));
}

TEST_F(TouchFixture, MovesCarryTheDeltaAndTheStart) {
    button("a", {0, 0});
    Vec2 delta;
    Vec2 start;
    listeners["a"]->onTouchMoved = [&](const Touch& touch) {
        delta = touch.delta();
        start = touch.startLocation;
    };
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {10, 10});
    dispatcher().dispatchTouch(TouchPhase::Moved, 0, {15, 30});
    dispatcher().dispatchTouch(TouchPhase::Moved, 0, {20, 20});
    // The delta is measured from the previous event and not from the start: (20, 20) minus (15,
    // 30) gives (5, -10).
    EXPECT_EQ(delta, (Vec2{5, -10}));
    EXPECT_EQ(start, (Vec2{10, 10}));
}

TEST_F(TouchFixture, HidingTheNodeMidTouchStillDeliversTheEnd) {
    Node* a = button("a", {0, 0});
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {50, 50});
    // Visibility matters for new touches only; a claimed touch must still get its end, or the
    // button would stay pressed.
    a->setVisible(false);
    dispatcher().dispatchTouch(TouchPhase::Ended, 0, {50, 50});
    EXPECT_EQ(log, (Log{"a began", "a ended inside"}));
    log.clear();
    tap({50, 50});
    EXPECT_TRUE(log.empty()) << "hidden: no new touches";
}

TEST_F(TouchFixture, BeganForAFingerAlreadyDownCancelsTheOldOne) {
    button("a", {0, 0});
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {50, 50});
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {60, 60});
    // The old touch is cancelled before the new one begins, so the listener sees a closed pair,
    // and a single active touch remains for the id.
    EXPECT_EQ(log, (Log{"a began", "a cancelled", "a began"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 1);
}

TEST_F(TouchFixture, ListenerOfANodeOutsideTheSceneIsInactive) {
    Node* a = button("a", {0, 0});
    // The reference keeps the node alive while it has no parent; it can be given back once the
    // scene holds the node again.
    a->retain();
    a->removeFromParent(false);
    tap({50, 50});
    EXPECT_TRUE(log.empty());
    scene->addChild(a);
    a->release();
    // The listener was not added a second time, so this tap shows that it stayed registered while
    // its node was out of the scene.
    tap({50, 50});
    EXPECT_EQ(log, (Log{"a began", "a ended inside"}));
}

TEST_F(TouchFixture, ListenersGoAwayWithTheirNode) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    TouchListener* listener = TouchListener::create();
    listener->retain();
    dispatcher().addListener(listener, node);
    EXPECT_EQ(listener->getReferenceCount(), 3) << "ours, the pool's and the dispatcher's";
    node->removeFromParent();
    // The step drains the autorelease pool, which frees the node. Its end also takes the
    // dispatcher's reference to the listener, and only the test's own is left.
    step(0.016f);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1);
    listener->release();
}

TEST_F(TouchFixture, NodeRemovedInItsOwnTouchHandlerIsSafe) {
    Node* a = button("a", {0, 0});
    button("below", {0, 0}, -1, false);
    // With swallowing off on both buttons, the one below must see the touch even though the
    // listener in front removes its node during the dispatch.
    listeners["a"]->setSwallowTouches(false);
    listeners["a"]->onTouchBegan = [this, a](const Touch&) {
        a->removeFromParent();
        a->setPosition(1, 1);  // still alive within the dispatch
        log.push_back("a left");
        return true;
    };
    tap({50, 50});
    // The first tap runs wholly before this step, so a can still receive its end; the step then
    // frees the node, and the second tap reaches only the button below.
    step(0.016f);
    tap({50, 50});
    // The removed node keeps the touch it claimed until it ends; once freed it is gone.
    EXPECT_EQ(log, (Log{"a left", "below began", "a ended inside", "below ended inside", "below began",
                        "below ended inside"}));
}

TEST_F(TouchFixture, ListenerAddedDuringADispatchWaitsForTheNextEvent) {
    Node* a = button("a", {0, 0});
    // z-order 10 puts this node in front of a, so once its listener counts it is asked first.
    Node* late = addNode(nullptr, 10);
    late->setContentSize({100, 100});
    listeners["a"]->onTouchEnded = [&](const Touch&) {
        log.push_back("a ended");
        TouchListener* added = TouchListener::create();
        added->onTouchBegan = [&](const Touch&) {
            log.push_back("late began");
            // Declining leaves the touch to a, which therefore logs the second tap as well.
            return false;
        };
        dispatcher().addListener(added, late);
    };
    (void)a;
    tap({50, 50});
    tap({50, 50});
    // The listener is added while the first tap ends and has no entry there; on the second tap it
    // comes ahead of a.
    EXPECT_EQ(log, (Log{"a began", "a ended", "late began", "a began", "a ended"}));
}

TEST_F(TouchFixture, FixedPrioritiesWrapTheSceneGraph) {
    // The button does not swallow, so the touch can go on to the fixed listener that comes after
    // the scene.
    button("scene", {0, 0}, 0, false);
    // The priorities are added out of order to show that the dispatcher sorts them: lower numbers
    // first, negative ones before the scene's listeners and positive ones after.
    for (int priority : {5, -3, -7}) {
        TouchListener* fixed = TouchListener::create();
        fixed->onTouchBegan = [this, priority](const Touch&) {
            log.push_back("fixed " + std::to_string(priority));
            return false;
        };
        dispatcher().addListener(fixed, priority);
    }
    dispatcher().dispatchTouch(TouchPhase::Began, 0, {50, 50});
    EXPECT_EQ(log, (Log{"fixed -7", "fixed -3", "scene began", "fixed 5"}));
}

TEST_F(TouchFixture, AllAtOnceListenersGetWhatNobodySwallowed) {
    button("a", {0, 0});
    MultiTouchListener* all = MultiTouchListener::create();
    std::vector<int> seen;
    all->onTouchesBegan = [&](const std::vector<const Touch*>& touches) {
        for (const Touch* touch : touches) {
            seen.push_back(touch->id);
        }
    };
    dispatcher().addListener(all, scene);
    const int ids[] = {3, 4};
    // Finger 3 lands on a and is swallowed, while finger 4 misses it, so the listener for several
    // touches is handed only finger 4.
    const Vec2 at[] = {{50, 50}, {500, 500}};
    dispatcher().dispatchTouches(TouchPhase::Began, ids, at, 2);
    EXPECT_EQ(seen, (std::vector<int>{4})) << "finger 3 was swallowed by a";
    // No end was sent for either finger, so this call is what brings the count of active touches
    // to zero.
    dispatcher().cancelAllTouches();
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0);
}

// ---------------------------------------------------------------- other events

TEST_F(TouchFixture, CustomEventsGoToTheirNameOnly) {
    std::vector<std::string> got;
    CustomEventListener* recreated = CustomEventListener::create(
        "event_renderer_recreated",
        [&](const CustomEvent& event) { got.push_back(std::string(event.name)); });
    dispatcher().addListener(recreated, -1);
    int value = 0;
    // The payload travels as an untyped pointer, so sender and listener must agree that it points
    // to an int, and it must stay valid during the dispatch.
    CustomEventListener* other = CustomEventListener::create(
        "other", [&](const CustomEvent& event) { value = *static_cast<int*>(event.userData); });
    dispatcher().addListener(other, 1);
    dispatcher().dispatchCustomEvent("event_renderer_recreated");
    int payload = 42;
    dispatcher().dispatchCustomEvent("other", &payload);
    EXPECT_EQ(got, (std::vector<std::string>{"event_renderer_recreated"}));
    EXPECT_EQ(value, 42);
}

TEST_F(TouchFixture, ListenerRemovingItselfAndAnotherDuringADispatch) {
    std::vector<std::string> got;
    CustomEventListener* second =
        CustomEventListener::create("e", [&](const CustomEvent&) { got.push_back("second"); });
    // The lambda captures the variable first by reference while it is still being set, which works
    // because it is read only when the event is dispatched.
    CustomEventListener* first = CustomEventListener::create("e", [&](const CustomEvent&) {
        got.push_back("first");
        dispatcher().removeListener(first);
        // The second listener comes later in the same dispatch, so it must be passed over at once
        // and not merely from the next event on.
        dispatcher().removeListener(second);
    });
    dispatcher().addListener(first, -2);
    dispatcher().addListener(second, -1);
    step(0.016f);  // only the dispatcher holds them now
    dispatcher().dispatchCustomEvent("e");
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
}

TEST_F(TouchFixture, KeyAndTextEventsReachVisibleListeners) {
    Node* box = addNode();
    std::vector<std::string> got;
    KeyboardListener* keys = KeyboardListener::create();
    keys->onKeyPressed = [&](KeyCode key) {
        got.push_back(key == KeyCode::Back ? "back down" : "other down");
    };
    keys->onKeyReleased = [&](KeyCode key) { got.push_back(key == KeyCode::Back ? "back up" : "other up"); };
    dispatcher().addListener(keys, box);
    TextInputListener* text = TextInputListener::create();
    text->onText = [&](std::string_view utf8) { got.push_back(std::string(utf8)); };
    dispatcher().addListener(text, box);

    dispatcher().dispatchKey(KeyCode::Back, true);
    dispatcher().dispatchKey(KeyCode::Back, false);
    // Text outside ASCII arrives as one string with its UTF-8 bytes unchanged, not split by byte.
    dispatcher().dispatchText("\xe4\xb8\xad");
    // Key and text listeners tied to a node follow its visibility too, so the next two events
    // leave no entry.
    box->setVisible(false);
    dispatcher().dispatchKey(KeyCode::Enter, true);
    dispatcher().dispatchText("x");
    EXPECT_EQ(got, (std::vector<std::string>{"back down", "back up", "\xe4\xb8\xad"}));
}

TEST_F(TouchFixture, DisabledListenerStaysRegisteredAndSilent) {
    button("a", {0, 0});
    listeners["a"]->setEnabled(false);
    tap({50, 50});
    EXPECT_TRUE(log.empty());
    // Enabling alone brings the listener back; it is not added to the dispatcher again.
    listeners["a"]->setEnabled(true);
    tap({50, 50});
    EXPECT_EQ(log, (Log{"a began", "a ended inside"}));
}

}  // namespace
