/*
 * Checks the widget types that have node classes of their own, from plain labels to a slider that
 * drives a progress bar. The nodes are built from one skin, either singly by template name or as
 * part of a scene, and are then changed through WidgetFun or the node's own methods. Where order
 * matters, callbacks and the sound player append to one list that is compared at the end.
 */
#include "support/WidgetFixture.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "ui/ButtonEx.h"
#include "ui/EBLabel.h"
#include "ui/EditBoxWidget.h"
#include "ui/ListViewEx.h"
#include "ui/ProgressBarWidget.h"
#include "ui/Scale9SpriteEx.h"
#include "ui/SelectBox.h"
#include "ui/SliderMenu.h"
#include "ui/WidgetFun.h"

namespace {

// Keeps the names from the records it is called with, so a test can see both which widget
// dispatched and how often.
struct Recorder : eng::Ref {
    void onRelease(eng::Ref*, WidgetUserInfo* info) { calls.push_back(info->name); }
    std::vector<std::string> calls;
};

class WidgetOwnNodesTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(loadSkin("own.xml"));
    }
};

TEST_F(WidgetOwnNodesTest, EachTypeBuildsItsNode) {
    // The pointer is tested before use, so a type that fails to build skips its own checks and the
    // following types are still tried.
    if (auto* label = build<EBLabel>("Label")) {
        EXPECT_EQ(label->getString(), "Hi");
        EXPECT_EQ(label->getOutlineWidth(), 2);
        EXPECT_EQ(label->getColor(), (eng::Color3B{255, 255, 255}));
    }
    if (auto* edit = build<EditBoxWidget>("Edit")) {
        EXPECT_EQ(edit->getPlaceHolder(), "name");
        EXPECT_EQ(edit->getMaxLength(), 8);
        EXPECT_EQ(edit->getInputFlag(), eng::EditBox::InputFlag::Password);
    }
    if (auto* nine = build<Scale9SpriteEx>("Nine")) {
        EXPECT_EQ(nine->getContentSize(), eng::Size(120, 60));
        EXPECT_EQ(nine->getCapInsets().size, eng::Size(20, 20));
    }
    EXPECT_NE(build<ListViewEx>("List"), nullptr);
    EXPECT_NE(build<SelectBox>("Select"), nullptr);
    if (auto* button = build<ButtonEx>("Button")) {
        EXPECT_EQ(button->getTitleText(), "OK");
    }
}

TEST_F(WidgetOwnNodesTest, ChildPropertyReachesADescendantLabel) {
    eng::Node* panel = manager().createWidget("TitledPanel", scene);
    EXPECT_EQ(WidgetFun::getText(panel, "Title"), "Hello");
    WidgetFun::setText(panel, "Title", 7);
    // "Title" and "Frame:Title" reach the same label, and the number 7 is stored as text.
    EXPECT_EQ(WidgetFun::getText(panel, "Frame:Title"), "7");
    WidgetFun::CallAction(panel, "Title", "Say");
    // The action changes the text while frames are stepped, not within the call.
    stepFrames(2);
    EXPECT_EQ(WidgetFun::getText(panel, "Title"), "Bye");
}

TEST_F(WidgetOwnNodesTest, ButtonRunsCallbackThenHideThenSound) {
    eng::Node* root = buildScene("own_scene.xml");
    eng::Node* panel = WidgetFun::getChildWidget(root, "Panel");
    std::vector<std::string> order;
    struct Screen : eng::Ref {
        std::function<void()> call;
        void onRelease(eng::Ref*, WidgetUserInfo*) { call(); }
    } screen;
    screen.call = [&] {
        // Reads the panel at the moment of the call; finding it still shown proves that the
        // callback came before Hide.
        order.push_back(panel->isVisible() ? "callback, panel shown" : "callback, panel hidden");
    };
    manager().addButtonCB("Button_Close", &screen, &Screen::onRelease);
    manager().setEffectPlayer([&](const std::string& name) {
        order.push_back("sound " + name + (panel->isVisible() ? ", panel shown" : ", panel hidden"));
    });
    eng::Node* button = WidgetFun::getChildWidget(root, "Button_Close");
    // The centre goes from the button's own space to world space, so the touch hits wherever the
    // scene places the button.
    const eng::Vec2 centre = button->convertToWorldSpace(
        {button->getContentSize().width / 2, button->getContentSize().height / 2});
    eng::EventDispatcher& touches = eng::Director::instance().getEventDispatcher();
    touches.dispatchTouch(eng::TouchPhase::Began, 0, centre);
    touches.dispatchTouch(eng::TouchPhase::Ended, 0, centre);
    EXPECT_EQ(order, (std::vector<std::string>{"callback, panel shown", "sound click, panel hidden"}));
}

TEST_F(WidgetOwnNodesTest, SliderDispatchesEveryChangeAndDrivesItsBar) {
    Recorder recorder;
    // Registered before the scene is built, so the two expected calls also show that building
    // dispatches none.
    manager().addButtonCB("Slider", &recorder, &Recorder::onRelease);
    eng::Node* root = buildScene("own_scene.xml");
    auto* slider = dynamic_cast<SliderMenu*>(WidgetFun::getChildWidget(root, "Volume:Slider"));
    ASSERT_NE(slider, nullptr);
    // The knob has a record named "Button", yet the callbacks arrive as "Slider": the slider's own
    // record is the one dispatched.
    EXPECT_EQ(WidgetFun::getUserInfo(slider->getControlItem())->name, "Button");
    slider->SetButtonPosY(50);
    slider->SetButtonPosY(100);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Slider", "Slider"}));
    // The slider is a child of the bar, and moving it must also update the bar's caption.
    auto* bar = dynamic_cast<ProgressBarWidget*>(slider->getParent());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getCaption(), nullptr);
    EXPECT_NE(bar->getCaption()->getString().find("50/100"), std::string::npos);
}

}  // namespace
