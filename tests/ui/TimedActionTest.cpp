/*
 * Runs timed actions on nodes in a scene and checks what the nodes show after hand-fed steps of
 * time. A test creates a node, starts an action, steps to a chosen moment and then reads the label
 * text or the visibility flag. The roll tests expect start + (end - start) * elapsed / duration
 * with the fraction cut off. The visibility tests look shortly before and right at an action's
 * end, and at what stopping an action does to a pending change.
 */
#include "ui/MoveExTxtTime.h"
#include "ui/VisibleAction.h"

#include "engine/nodes/LabelAtlas.h"
#include "engine/render/Texture.h"
#include "support/NodeFixture.h"

#include <string>

namespace {

// The count-downs and delayed visibility changes, stepped frame by frame.
class TimedActionTest : public NodeFixture {
protected:
    // The 100 x 10 image holds ten cells of 10 x 10, mapped from '0' up to '9'. The tests compare
    // getString(), so the blank picture does not matter.
    eng::LabelAtlas* addLabel() {
        eng::Texture* charMap = eng::Texture::createWithImage(eng::Image::create(100, 10));
        eng::LabelAtlas* label = eng::LabelAtlas::createWithTexture("", charMap, 10, 10, '0');
        scene->addChild(label);
        return label;
    }
};

struct RollCase {
    const char* name;
    float seconds;  // elapsed when checked
    const char* shown;
};

class MoveExTxtTimeCountDownTest : public TimedActionTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(MoveExTxtTimeCountDownTest, ShowsEachWholeValueWhileTheRolledValueIsInIt) {
    const RollCase& c = GetParam();
    eng::LabelAtlas* label = addLabel();
    label->runAction(MoveExTxtTime::create(10));
    // 0.125 is a power of two, so the steps add up without rounding and the loop ends exactly on
    // the wanted time: 5.5 s takes 44 steps. For 0 seconds the body does not run, and the text
    // checked is the one set by runAction() itself.
    for (float t = 0; t < c.seconds; t += 0.125f) {
        step(0.125f);
    }
    EXPECT_EQ(label->getString(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Times, MoveExTxtTimeCountDownTest,
                         ::testing::Values(RollCase{"AtTheStart", 0, "10"},
                                           RollCase{"FirstFrame", 0.125f, "9"}, RollCase{"OneSecond", 1, "9"},
                                           RollCase{"JustOverOne", 1.125f, "8"},
                                           RollCase{"Midway", 5.5f, "4"}, RollCase{"LastSecond", 9.875f, "0"},
                                           RollCase{"End", 10, "0"}, RollCase{"AfterTheEnd", 12, "0"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TimedActionTest, MoveExTxtTimeRollsUpAndTakesTheDurationAsItsAbsoluteValue) {
    eng::LabelAtlas* label = addLabel();
    // The range is 15 - (-5) = 20 over 2 s, or 10 a second, so after 0.25 s the value is -5 + 2.5
    // = -2.5.
    MoveExTxtTime* roll = MoveExTxtTime::create(-2, -5, 15);
    EXPECT_FLOAT_EQ(roll->getDuration(), 2);
    label->runAction(roll);
    EXPECT_EQ(label->getString(), "-5");
    step(0.25f);  // -2.5 truncates toward zero
    EXPECT_EQ(label->getString(), "-2");
    step(1.75f);
    EXPECT_EQ(label->getString(), "15");
}

TEST_F(TimedActionTest, MoveExTxtTimeCloneRollsTheSameWay) {
    eng::LabelAtlas* first = addLabel();
    eng::LabelAtlas* second = addLabel();
    MoveExTxtTime* roll = MoveExTxtTime::create(4, 0, 8);
    first->runAction(roll);
    // The copy is made after the original has started on the first label. Both must show 8 * 1 / 4
    // = 2 after one second.
    second->runAction(roll->clone());
    step(1);
    EXPECT_EQ(first->getString(), "2");
    EXPECT_EQ(second->getString(), "2");
}

TEST_F(TimedActionTest, MoveExTxtTimeLeavesANodeThatIsNoLabelAlone) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    // Two half steps take the action through its middle and its end on a node without text. It
    // must still finish and be removed.
    node->runAction(MoveExTxtTime::create(1));
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(TimedActionTest, VisibleActionChangesTheVisibilityOnlyAtItsEnd) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(VisibleAction::create(3, false));
    step(1);
    step(1);
    // 1 + 1 + 0.99 = 2.99 s, just short of the 3 s at which the node is hidden.
    step(0.99f);
    EXPECT_TRUE(node->isVisible());
    step(0.01f);
    EXPECT_FALSE(node->isVisible());

    node->runAction(VisibleAction::create(1, true));
    step(0.5f);
    EXPECT_FALSE(node->isVisible());
    step(0.5f);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(TimedActionTest, VisibleActionStoppedEarlyLeavesTheVisibilityUnchanged) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(VisibleAction::create(3, false));
    step(2);
    node->stopAllActions();
    // This passes the 3 s mark, where the action would have hidden the node had it not been
    // stopped.
    step(2);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(TimedActionTest, TwoVisibleActionsOnOneNodeBothTakeEffectUnlessTheFirstIsStopped) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(VisibleAction::create(3, false));
    step(1);
    // Started at 1 s, this action ends at 1 + 3 = 4 s, so the two overlap until the first one
    // ends.
    node->runAction(VisibleAction::create(3, true));
    step(2);
    EXPECT_FALSE(node->isVisible()) << "the first one's change at 3 s";
    step(2);
    EXPECT_TRUE(node->isVisible()) << "the second one's change at 4 s";

    // As the notice layer does it: stop what runs, then start the new one.
    node->runAction(VisibleAction::create(3, false));
    step(1);
    node->stopAllActions();
    node->runAction(VisibleAction::create(3, true));
    // One step covers the whole 3 s of the new action, which is then removed, so the count of
    // running actions is 0.
    step(3);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

}  // namespace
