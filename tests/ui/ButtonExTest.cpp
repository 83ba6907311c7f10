/*
 * Checks the buttons and boxes built from picture files by what they show and report when touched.
 * The fixture writes three one-colour pictures, place() puts a widget at a fixed point and touches
 * are sent to that same point. Reading one pixel there tells which picture is showing, and whether
 * it is tinted. SelectBox is followed through taps that swap its two pictures.
 */
#include "ui/ButtonEx.h"
#include "ui/ListViewEx.h"
#include "ui/Scale9SpriteEx.h"
#include "ui/SelectBox.h"

#include "engine/render/TextureCache.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace {

constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kBlue{0, 0, 255, 255};
constexpr eng::Color4B kGreen{0, 255, 0, 255};

// Buttons of one-colour pictures at the middle of the scene, pressed by real touches.
class ButtonExTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        red = writePicture(dir.path(), "red.png", 80, 40, kRed);
        blue = writePicture(dir.path(), "blue.png", 80, 40, kBlue);
        green = writePicture(dir.path(), "green.png", 80, 40, kGreen);
    }

    template <class T>
    T* place(T* node) {
        // An ASSERT cannot be used in a function that returns a value, so a null node is only
        // recorded as a failure here.
        EXPECT_NE(node, nullptr);
        node->setPosition(200, 150);
        scene->addChild(node);
        return node;
    }

    // The picture is taken between touch-down and release, as the pressed look exists only then.
    // The release follows before returning, so the next call starts from an unpressed button.
    // Without a screenshot the result is a default colour.
    eng::Color4B pressedLook(const std::string& name) {
        touch(eng::TouchPhase::Began, {200, 150});
        auto frame = screenshot(name);
        touch(eng::TouchPhase::Ended, {200, 150});
        return frame != nullptr ? at(*frame, 200, 150) : eng::Color4B{};
    }

    TempDir dir;
    std::string red, blue, green;
};

TEST_F(ButtonExTest, PressColourTintsTheNormalPicture) {
    ButtonEx* button = place(ButtonEx::create(red, blue));
    EXPECT_EQ(pressedLook("ButtonExPressed"), kBlue) << "its own pressed picture first";
    // Once a press colour is set, it takes the place of the blue pressed picture.
    button->setPressColor({150, 150, 150});
    EXPECT_EQ(button->getPressedTint(), (eng::Color3B{150, 150, 150}));
    const eng::Color4B look = pressedLook("ButtonExPressColour");
    // Tinting multiplies the channels: red 255 * 150 / 255 = 150, and green and blue stay 0. The
    // blue picture has no red, so this also proves that the normal picture is used. The margin of
    // 2 allows for rounding.
    EXPECT_NEAR(look.r, 150, 2);
    EXPECT_EQ(look.g, 0);
    EXPECT_EQ(look.b, 0);
}

TEST_F(ButtonExTest, ActionPressShowsTheNormalPictureAndZooms) {
    ButtonEx* button = place(ButtonEx::create(red, blue));
    button->setActionPress(true);
    EXPECT_TRUE(button->isPressedActionEnabled());
    // The red normal picture shows although a blue pressed one was given. Zooming a one-colour
    // picture does not change the pixel at its middle.
    EXPECT_EQ(pressedLook("ButtonExActionPress"), kRed);
    button->setActionPress(false);
    EXPECT_FALSE(button->isPressedActionEnabled());
}

TEST_F(ButtonExTest, TakesTheSizeOfItsNormalPictureAndLeavesOutEmptyNames) {
    ButtonEx* button = place(ButtonEx::create(red, "", ""));
    EXPECT_EQ(button->getContentSize(), eng::Size(80, 40));
    EXPECT_EQ(button->getNormalPictureName(), red);
    // With no pressed picture, the normal one stays in view during the press.
    EXPECT_EQ(pressedLook("ButtonExNoPressed"), kRed);
}

TEST_F(ButtonExTest, NineSliceSpriteNeedsItsPicture) {
    // A picture that cannot be loaded gives a null pointer, so callers must check the result.
    EXPECT_EQ(Scale9SpriteEx::create(dir / "missing.png"), nullptr);
    Scale9SpriteEx* sprite = Scale9SpriteEx::create(red);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPreferredSize(), eng::Size(80, 40));
    ListViewEx* list = ListViewEx::create();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(ButtonExTest, SelectBoxTogglesOnEachTapWithoutAReleaseEvent) {
    SelectBox* box = place(SelectBox::create(red, green));
    // The second picture is in the texture cache before the first tap.
    EXPECT_NE(eng::TextureCache::instance().textureForKey(green), nullptr) << "both pictures are loaded";
    EXPECT_EQ(box->getNormalPictureName(), red);
    std::vector<eng::Widget::TouchEventType> events;
    // The listener keeps a reference to events, which is declared in this test and so outlives the
    // touches below.
    box->addTouchEventListener(
        [&](eng::Widget*, eng::Widget::TouchEventType type) { events.push_back(type); });

    tap({200, 150});
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(box->getNormalPictureName(), green);
    // The box is not left in its pressed look after the release.
    EXPECT_FALSE(box->isHighlighted());
    auto frame = screenshot("SelectBoxSelected");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(at(*frame, 200, 150), kGreen);

    touch(eng::TouchPhase::Began, {200, 150});
    // A small move during the touch does not cancel the toggle, which switches the box back to
    // red.
    touch(eng::TouchPhase::Moved, {210, 150});
    touch(eng::TouchPhase::Ended, {210, 150});
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(box->getNormalPictureName(), red);
    EXPECT_EQ(events, (std::vector<eng::Widget::TouchEventType>{eng::Widget::TouchEventType::Began,
                                                                eng::Widget::TouchEventType::Began}))
        << "only touch-downs reach the listener";
}

TEST_F(ButtonExTest, SelectBoxIgnoresTapsBesideIt) {
    SelectBox* box = place(SelectBox::create(red, green));
    // The box is 80 wide and placed at x = 200, so x = 300 is outside it.
    tap({300, 150});
    EXPECT_FALSE(box->isSelected());
}

}  // namespace
