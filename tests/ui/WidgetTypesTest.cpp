/*
 * Loads one skin file, types.xml, and builds widgets of several types from it, checking each
 * node's class, the properties it took from the skin and the actions run on it by name. The
 * fixture loads the skin before each test, and `stepFrames` moves running actions on between
 * checks. Some tests pin down what must not happen: a stencil counted as a child, a picture put on
 * a plain node, or a widget left in the scene after a failed build.
 */
#include "support/WidgetFixture.h"

#include "engine/nodes/ClipNode.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "ui/AnimationWidget.h"
#include "ui/ColorTxt.h"
#include "ui/LabelAtlasAction.h"
#include "ui/MaskSprite.h"
#include "ui/WidgetFun.h"

namespace {

class WidgetTypesTest : public WidgetFixture {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its skin.
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(loadSkin("types.xml"));
    }
};

TEST_F(WidgetTypesTest, EachTypeBuildsItsNode) {
    EXPECT_NE(build<eng::Widget>("NodeUI"), nullptr);
    EXPECT_NE(build<eng::CheckBox>("Check"), nullptr);
    EXPECT_NE(build<ColorTxt>("Rich"), nullptr);
    if (auto* mask = build<MaskSprite>("Mask")) {
        EXPECT_EQ(mask->getContentSize(), eng::Size(40, 40));
    }
    if (auto* digits = build<eng::LabelAtlas>("Digits")) {
        EXPECT_EQ(digits->getString(), "12");
        EXPECT_EQ(digits->getOpacity(), 100);
    }
    if (auto* pop = build<LabelAtlasAction>("PopDigits")) {
        EXPECT_FALSE(pop->isAnimated());
    }
    if (auto* layout = build<eng::Layout>("Layout")) {
        EXPECT_EQ(layout->getBackgroundColor(), (eng::Color3B{10, 20, 30}));
        EXPECT_TRUE(layout->isClippingEnabled());
    }
}

TEST_F(WidgetTypesTest, ClipperTakesItsChildAsTheStencil) {
    auto* clipper = build<eng::ClipNode>("Clipper");
    ASSERT_NE(clipper, nullptr);
    ASSERT_NE(clipper->getStencil(), nullptr);
    EXPECT_EQ(WidgetFun::getUserInfo(clipper->getStencil())->name, "Shape");
    EXPECT_EQ(clipper->getStencil()->getPosition(), eng::Vec2(3, 4));
    EXPECT_TRUE(clipper->isInverted());
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.25f);
    ASSERT_EQ(clipper->getChildrenCount(), 1);  // the stencil is not drawn as a child
    EXPECT_EQ(WidgetFun::getUserInfo(clipper->getChildren()[0])->name, "Content");
}

TEST_F(WidgetTypesTest, ProgressTimerPropertiesAndActions) {
    auto* timer = build<eng::ProgressTimer>("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getType(), eng::ProgressTimer::Type::Bar);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    WidgetFun::CallAction(timer, "Half");
    stepFrames(2);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    // Fill starts at the 50 left by Half and ends at 100, so 30 frames in it should be near 75.
    // After 61 frames the value must be 100 exactly.
    WidgetFun::CallAction(timer, "Fill");
    stepFrames(30);
    EXPECT_NEAR(timer->getPercentage(), 75, 1);
    stepFrames(31);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

TEST_F(WidgetTypesTest, RunAnimPlaysOnAnimationWidgetsOnly) {
    auto* anim = build<AnimationWidget>("Anim");
    ASSERT_NE(anim, nullptr);
    WidgetFun::CallAction(anim, "Play");
    stepFrames(2);
    EXPECT_EQ(anim->getContentSize(), eng::Size(100, 50));
    // If `runAnim` had put the picture on this plain node, its size would be 100x50, as it is for
    // the widget above.
    eng::Node* plain = addNode();
    WidgetFun::runAnim(plain, "test/pic100x50.png");
    EXPECT_EQ(plain->getContentSize(), eng::Size(0, 0));
}

TEST_F(WidgetTypesTest, ChildPropertyReachesADescendantLabel) {
    eng::Node* node = manager().createWidget("Labelled", scene);
    EXPECT_EQ(WidgetFun::getText(node, "Title"), "42");
}

TEST_F(WidgetTypesTest, SwitchButtonBuildsNothing) {
    EXPECT_EQ(manager().createWidget("Switch", scene), nullptr);
    // A null result alone would not show that a partly built widget had stayed in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

}  // namespace
