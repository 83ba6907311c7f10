/*
 * Checks how the widget manager turns touches into callbacks and scripted bindings. Most tests
 * register a Screen under a widget name, send touches through the engine's dispatcher and compare
 * the shared log, where the order of entries is the order of the calls. The parameterized part
 * skips the touch: it passes a key and value straight to ButtonAction, steps some frames and
 * inspects the resulting nodes. The skin has to be loaded before the scene that names its
 * templates.
 */
#include "support/WidgetFixture.h"

#include "support/LogLines.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/CheckBox.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetSkinXMLparse.h"

#include <algorithm>

namespace {

// A screen: records what it was called with.
struct Screen : eng::Ref {
    // Keeps a reference to the caller's log, so several screens write to one list and their
    // relative order can be seen.
    Screen(std::vector<std::string>& out, std::string name) : log(out), label(std::move(name)) {}
    void onRelease(eng::Ref* sender, WidgetUserInfo* info) {
        (void)sender;
        // A null record is written out as "null", so such a call shows up in the log instead of
        // crashing the test.
        log.push_back(label + " release " + (info != nullptr ? info->name : "null"));
    }
    // Goes away on its first release, as a screen closing itself does.
    void onReleaseAndLeave(eng::Ref* sender, WidgetUserInfo* info) {
        onRelease(sender, info);
        // Runs while the manager is still dispatching the release, so the list of callbacks
        // changes in the middle of the walk.
        WidgetManager::removeButtonCB(this);
    }
    void onBegin(eng::Ref* sender, WidgetUserInfo* info) {
        (void)sender;
        log.push_back(label + " begin " + info->name);
    }
    std::vector<std::string>& log;
    std::string label;
};

class WidgetManagerTest : public WidgetFixture {
protected:
    // The fatal assertion leaves SetUp before the scene is built, so root stays null if the skin
    // fails to load.
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(loadSkin("manager.xml"));
        root = buildScene("manager_scene.xml");
    }

    static void touch(eng::TouchPhase phase, eng::Vec2 at) {
        eng::Director::instance().getEventDispatcher().dispatchTouch(phase, 0, at);
    }
    static void tap(eng::Vec2 at) {
        touch(eng::TouchPhase::Began, at);
        touch(eng::TouchPhase::Ended, at);
    }
    // Takes a bare name or a path with colons, such as "Panel:Title".
    eng::Node* widget(const std::string& path) { return WidgetFun::getChildWidget(root, path); }

    eng::Node* root = nullptr;
    // Declared before the screens that refer to it, so it is constructed first and destroyed after
    // them.
    std::vector<std::string> log;
    Screen table{log, "table"};
    Screen pop{log, "pop"};
};

TEST_F(WidgetManagerTest, EveryCallbackOfTheNameRunsInRegistrationOrder) {
    manager().addButtonCB("Button_Close", &table, &Screen::onRelease);
    // Registered between the two matching callbacks; its absence from the log shows that names are
    // matched.
    manager().addButtonCB("Other", &pop, &Screen::onRelease);
    manager().addButtonCB("Button_Close", &pop, &Screen::onRelease);
    tap({125, 125});
    EXPECT_EQ(log, (std::vector<std::string>{"table release Button_Close", "pop release Button_Close"}));
}

TEST_F(WidgetManagerTest, CallbackRemovingItselfSkipsNoOtherCallback) {
    Screen closing{log, "closing"};
    manager().addButtonCB("Button_Close", &closing, &Screen::onReleaseAndLeave);
    // These two stand behind the callback that removes itself; a walk that lost its place after
    // the removal would miss one of them.
    manager().addButtonCB("Button_Close", &table, &Screen::onRelease);
    manager().addButtonCB("Button_Close", &pop, &Screen::onRelease);
    tap({125, 125});
    EXPECT_EQ(log, (std::vector<std::string>{"closing release Button_Close", "table release Button_Close",
                                             "pop release Button_Close"}));
    log.clear();
    tap({125, 125});
    EXPECT_EQ(log, (std::vector<std::string>{"table release Button_Close", "pop release Button_Close"}))
        << "the removed one is not called again";
}

// Each template has the unknown key twice and is built three times, so the key is met 2 x 2 x 3 =
// 12 times but must give two lines, one for each file.
TEST_F(WidgetManagerTest, UnknownPropertyKeyIsLoggedOncePerKeyAndFile) {
    LogLines captured;
    const auto skin = [](const char* name) {
        return std::string("<Skin><WidgetNode Name=\"") + name +
               "\"><Property Key=\"Colour\" Value=\"1\"/><Property Key=\"Colour\" Value=\"2\"/>"
               "<Property Key=\"Scale\" Value=\"2\"/></WidgetNode></Skin>";
    };
    ASSERT_TRUE(WidgetSkinXMLparse().parseText(skin("First"), "first.xml"));
    ASSERT_TRUE(WidgetSkinXMLparse().parseText(skin("Second"), "second.xml"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager().createWidget("First", scene)->getScaleX(), 2.0f) << "known keys still apply";
        manager().createWidget("Second", scene);
    }
    const auto unknown =
        std::count_if(captured.all().begin(), captured.all().end(), [](const std::string& line) {
            return line.find("unknown property key \"Colour\"") != std::string::npos;
        });
    EXPECT_EQ(unknown, 2) << "one line for each file";
    EXPECT_TRUE(captured.hasLine("first.xml: unknown property key \"Colour\" is ignored"));
    EXPECT_TRUE(captured.hasLine("second.xml: unknown property key \"Colour\" is ignored"));
    // A key with a handler must leave no message, which also shows that the log is not filled by
    // accepted properties.
    EXPECT_FALSE(captured.contains("\"Scale\""));
}

TEST_F(WidgetManagerTest, CallbacksRunBeforeTheBindingsInScriptOrder) {
    manager().setEffectPlayer([this](const std::string& name) {
        // The entry holds the panel's visibility at the moment of playing, so one line shows that
        // Hide was carried out before the sound.
        log.push_back("sound " + name + (widget("Panel")->isVisible() ? " panel shown" : " panel hidden"));
    });
    manager().addButtonCB("Button_Close", &table, &Screen::onRelease);
    ASSERT_TRUE(widget("Panel")->isVisible());
    tap({125, 125});
    EXPECT_EQ(log, (std::vector<std::string>{"table release Button_Close", "sound click panel hidden"}));
}

TEST_F(WidgetManagerTest, ReleaseOutsideTheButtonRunsNothing) {
    manager().addButtonCB("Button_Close", &table, &Screen::onRelease);
    touch(eng::TouchPhase::Began, {125, 125});
    // The finger leaves the button before it lifts, so the press is dropped: no callback, no sound
    // and no hidden panel.
    touch(eng::TouchPhase::Moved, {400, 400});
    touch(eng::TouchPhase::Ended, {400, 400});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(widget("Panel")->isVisible());
}

TEST_F(WidgetManagerTest, PressAndHoldGetsTouchDownThenRelease) {
    manager().addButtonCBBegin("OZMJButton_Talk", &table, &Screen::onBegin);
    manager().addButtonCB("OZMJButton_Talk", &table, &Screen::onRelease);
    touch(eng::TouchPhase::Began, {225, 125});
    EXPECT_EQ(log, std::vector<std::string>{"table begin OZMJButton_Talk"});
    // Holding for 30 frames must add nothing; the final log has one begin and one release.
    stepFrames(30);
    touch(eng::TouchPhase::Ended, {225, 125});
    EXPECT_EQ(log,
              (std::vector<std::string>{"table begin OZMJButton_Talk", "table release OZMJButton_Talk"}));
}

// The same tap moves the panel out and then back, with the direction kept as text under
// "MoveState" in the button's record. Each 40 frames let the move finish before the position is
// compared, as a second tap during the move would test something else.
TEST_F(WidgetManagerTest, AutoMoveTogglesThePanelOutAndBack) {
    tap({125, 225});
    stepFrames(40);
    EXPECT_EQ(widget("Panel")->getPosition(), eng::Vec2(300, 0));
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(widget("Mover"), "MoveState"), "true");
    tap({125, 225});
    stepFrames(40);
    EXPECT_EQ(widget("Panel")->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(widget("Mover"), "MoveState"), "false");
}

TEST_F(WidgetManagerTest, CheckBoxDispatchesOnEveryChange) {
    manager().addButtonCB("Check", &table, &Screen::onRelease);
    tap({300, 300});
    tap({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"table release Check", "table release Check"}));
    // Two changes bring the box back to unselected, and each of them has called the callback.
    EXPECT_FALSE(dynamic_cast<eng::CheckBox*>(widget("Check"))->isSelected());
}

// The button is created directly under the fixture's scene node instead of being read from a scene
// script, so its Hide binding has no scene root from which to find "Panel". The callback needs
// just the name in the record and still runs.
TEST_F(WidgetManagerTest, ButtonOutsideAnySceneRunsItsCallbacksOnly) {
    eng::Node* loose = manager().createWidget("Touchable", scene);
    // Callbacks are looked up by the name in the record, so it has to be "Loose" before the tap.
    WidgetFun::getUserInfo(loose)->name = "Loose";
    WidgetFun::getUserInfo(loose)->buttonBindings.push_back({"Hide", "Panel"});
    loose->setPosition(500, 500);
    manager().addButtonCB("Loose", &table, &Screen::onRelease);
    tap({525, 525});
    EXPECT_EQ(log, std::vector<std::string>{"table release Loose"});
    EXPECT_TRUE(widget("Panel")->isVisible());
}

TEST_F(WidgetManagerTest, EventsFromNodesWithoutARecordAreIgnored) {
    // Registered under the empty name, so it would be called if a node without a record were
    // treated as one with an empty name.
    manager().addButtonCB("", &table, &Screen::onRelease);
    eng::Node* bare = addNode();
    manager().ButtonRelease(bare);
    manager().ButtonReleaseEx(bare, eng::Widget::TouchEventType::Began);
    EXPECT_TRUE(log.empty());
}

// One scripted binding: its key, its value as a script would write it, and a check that gets the
// scene root after the binding has had time to run.
struct BindingCase {
    const char* name;
    const char* key;
    const char* value;
    std::function<void(eng::Node* root)> check;
};

class BindingTest : public WidgetManagerTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(BindingTest, CarriesOutTheBinding) {
    const BindingCase& c = GetParam();
    // The root is passed in, and widget paths in the value are resolved from it; the button merely
    // stands as the sender.
    manager().ButtonAction(root, widget("Button_Close"), c.key, c.value);
    // Instant bindings need no frames, but the moves and actions do; 40 frames cover the half
    // second of the "Move" case.
    stepFrames(40);
    c.check(root);
}

eng::Node* at(eng::Node* root, const char* path) {
    return WidgetFun::getChildWidget(root, path);
}

// How a value is split depends on its key. "Panel:Title" is a whole path for Hide, while
// "Panel:Turn" is a path and an action name for CallAction, and "Panel:InPos:7 7" stores "7 7"
// under "InPos" for SetUserInfo. Values with too few parts must change nothing. AutoShow is a
// toggle: the panel starts visible, so the case expects it hidden.
INSTANTIATE_TEST_SUITE_P(
    Bindings, BindingTest,
    ::testing::Values(
        BindingCase{"Hide", "Hide", "Panel", [](eng::Node* r) { EXPECT_FALSE(at(r, "Panel")->isVisible()); }},
        BindingCase{"HideAChildByPath", "Hide", "Panel:Title",
                    [](eng::Node* r) {
                        // The parent stays visible, so the path was followed to its last part and
                        // not stopped at "Panel".
                        EXPECT_TRUE(at(r, "Panel")->isVisible());
                        EXPECT_FALSE(at(r, "Title")->isVisible());
                    }},
        BindingCase{"AutoShow", "AutoShow", "Panel",
                    [](eng::Node* r) { EXPECT_FALSE(at(r, "Panel")->isVisible()); }},
        BindingCase{"CallActionWithoutColonDoesNothing", "CallAction", "Panel",
                    [](eng::Node* r) { EXPECT_FLOAT_EQ(at(r, "Panel")->getRotation(), 0); }},
        BindingCase{"CallAction", "CallAction", "Panel:Turn",
                    [](eng::Node* r) { EXPECT_FLOAT_EQ(at(r, "Panel")->getRotation(), 30); }},
        BindingCase{"ActionStart", "ActionStart", "Panel",
                    [](eng::Node* r) { EXPECT_FLOAT_EQ(at(r, "Panel")->getScale(), 2); }},
        BindingCase{"ActionEnd", "ActionEnd", "Panel",
                    [](eng::Node* r) { EXPECT_FLOAT_EQ(at(r, "Panel")->getScale(), 0.5f); }},
        BindingCase{"SetPos", "SetPos", "Panel:5 6",
                    [](eng::Node* r) { EXPECT_EQ(at(r, "Panel")->getPosition(), eng::Vec2(5, 6)); }},
        // "Panel:Title" would be a path; three parts are path, point, seconds.
        BindingCase{"Move", "Move", "Panel:40 50:0.5",
                    [](eng::Node* r) { EXPECT_EQ(at(r, "Panel")->getPosition(), eng::Vec2(40, 50)); }},
        BindingCase{"MoveWithTwoPartsDoesNothing", "Move", "Panel:40 50",
                    [](eng::Node* r) { EXPECT_EQ(at(r, "Panel")->getPosition(), eng::Vec2(0, 0)); }},
        BindingCase{"StartMove", "StartMove", "Panel",
                    [](eng::Node* r) { EXPECT_EQ(at(r, "Panel")->getPosition(), eng::Vec2(300, 0)); }},
        BindingCase{"SetOder", "SetOder", "Panel:9",
                    [](eng::Node* r) { EXPECT_EQ(at(r, "Panel")->getLocalZOrder(), 9); }},
        BindingCase{
            "SetUserInfo", "SetUserInfo", "Panel:InPos:7 7",
            [](eng::Node* r) { EXPECT_EQ(WidgetFun::getWidgetUserInfo(at(r, "Panel"), "InPos"), "7 7"); }},
        BindingCase{"Disable", "Disable", "OZMJButton_Talk",
                    [](eng::Node* r) {
                        auto* w = dynamic_cast<eng::Widget*>(at(r, "OZMJButton_Talk"));
                        // The three flags are separate in the engine, so each is checked: a widget
                        // could look disabled and still take touches.
                        EXPECT_FALSE(w->isEnabled());
                        EXPECT_FALSE(w->isBright());
                        EXPECT_FALSE(w->isTouchEnabled());
                    }},
        BindingCase{"UnknownKey", "Vanish", "Panel",
                    [](eng::Node* r) { EXPECT_TRUE(at(r, "Panel")->isVisible()); }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
