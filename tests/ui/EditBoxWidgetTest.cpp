/*
 * Drives a text box the way a player does, with taps and with text and key events sent through the
 * director's dispatcher. Each test gets a fresh box in the scene; a tap on it must come before
 * typing, because text reaches it only while it is editing. Enter or a tap elsewhere ends that
 * state.
 */
#include "ui/EditBoxWidget.h"

#include "engine/core/KeyboardListener.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <string>

namespace {

// A text box typed into through the engine's real text and key events.
class EditBoxWidgetTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        // Only the background picture is written here. The pressed and disabled paths name files
        // that this fixture does not create, and the box must still be built.
        const std::string background = writePicture(dir.path(), "edit.png", 30, 30, {40, 40, 40, 255});
        box = EditBoxWidget::create({200, 50}, background, dir / "pressed.png", dir / "disabled.png");
        ASSERT_NE(box, nullptr);
        box->setPosition(200, 150);
        scene->addChild(box);
    }

    static eng::EventDispatcher& events() { return eng::Director::instance().getEventDispatcher(); }

    TempDir dir;
    EditBoxWidget* box = nullptr;
};

TEST_F(EditBoxWidgetTest, StartsWithTheProgramsSettingsAndItselfAsDelegate) {
    EXPECT_EQ(box->getContentSize(), eng::Size(200, 50));
    EXPECT_EQ(box->getDelegate(), box);
    EXPECT_EQ(box->getFontColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(box->getMaxLength(), 20);
    EXPECT_FLOAT_EQ(box->getFontSize(), 30);
    EXPECT_NE(box->getBackground(), nullptr);
}

TEST_F(EditBoxWidgetTest, TapThenTypeFillsTheBoxUpToTwentyCharacters) {
    tap({200, 150});
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(events().isTextInputWanted()) << "the host opens the keyboard";
    events().dispatchText("room 12");
    EXPECT_EQ(box->getText(), "room 12");
    events().dispatchText("中文 and a long tail");
    // The first text has 7 characters, so 13 of the second still fit: the two Chinese ones and the
    // 11 that follow them. In UTF-8 the result is 24 bytes long.
    EXPECT_EQ(box->getText(), "room 12中文 and a long") << "20 characters, not bytes";
    events().dispatchKey(eng::KeyCode::Backspace, true);
    EXPECT_EQ(box->getText(), "room 12中文 and a lon");
    events().dispatchKey(eng::KeyCode::Enter, true);
    EXPECT_FALSE(box->isEditing());
    events().dispatchText("x");
    EXPECT_EQ(box->getText(), "room 12中文 and a lon") << "typing after editing ended changes nothing";
}

TEST_F(EditBoxWidgetTest, TouchOutsideEndsEditing) {
    tap({200, 150});
    ASSERT_TRUE(box->isEditing());
    tap({20, 20});
    EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxWidgetTest, SkinPropertiesOverrideTheStartSettings) {
    // The limit is lowered before typing, so only the first 6 of the 8 characters stay.
    box->setMaxLength(6);
    box->setFontColor({0, 0, 0});
    tap({200, 150});
    events().dispatchText("12345678");
    EXPECT_EQ(box->getText(), "123456");
    EXPECT_EQ(box->getFontColor(), (eng::Color3B{0, 0, 0}));
}

}  // namespace
