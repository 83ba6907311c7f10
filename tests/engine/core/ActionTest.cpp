/*
 * Runs the engine's actions on nodes by stepping a simulated clock, then checks the nodes'
 * properties and the action counts. A test builds an action, hands it to a node with runAction and
 * advances time with step or stepFrames, where sixty frames make one second, so expected values
 * follow from frames / 60. The first tests cover timing, the next the built-in actions, easing and
 * a custom action, and the last ones stopping, pausing and removal, including removal from inside
 * a running callback.
 */
#include "engine/core/Actions.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace eng;

// ---------------------------------------------------------------- timing

struct TimingCase {
    const char* name;
    float duration;
    float fps;
    int arrivalFrame;  // the step on which the move is done
};

// Combines the fixture's scene and clock with a table of cases, so each row runs on a scene of its
// own.
class MoveTimingTest : public CoreFixture, public ::testing::WithParamInterface<TimingCase> {};

// Checks both sides of the arrival: on each earlier step the node is short of 100 and the action
// still counts as running, and on the arrival step the position is exactly 100 and the action is
// gone. With an arrival frame of 1 the loop body never runs and only the last step is checked.
TEST_P(MoveTimingTest, ArrivesOnTheFrameItsDurationEnds) {
    const TimingCase& c = GetParam();
    Node* node = addNode();
    node->runAction(MoveTo::create(c.duration, {100, 0}));
    for (int frame = 1; frame < c.arrivalFrame; ++frame) {
        step(1 / c.fps);
        ASSERT_LT(node->getPositionX(), 100) << "frame " << frame;
        ASSERT_EQ(node->getNumberOfRunningActions(), 1) << "frame " << frame;
    }
    step(1 / c.fps);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// The arrival frame is duration times frame rate, such as 0.5 s * 60 = 30. A zero duration still
// needs one step, because runAction itself moves nothing.
INSTANTIATE_TEST_SUITE_P(Timing, MoveTimingTest,
                         ::testing::Values(TimingCase{"OneSecondAt60", 1, 60, 60},
                                           TimingCase{"OneSecondAt30", 1, 30, 30},
                                           TimingCase{"HalfSecondAt60", 0.5f, 60, 30},
                                           TimingCase{"PointThreeAtTen", 0.3f, 10, 3},
                                           TimingCase{"OneFrame", 1.0f / 60, 60, 1},
                                           TimingCase{"ZeroDurationOnFirstStep", 0, 60, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CoreFixture, MoveIsLinearFrameByFrame) {
    Node* node = addNode();
    node->setPosition(10, 20);
    node->runAction(MoveBy::create(1, {60, -30}));
    // Fifteen frames are a quarter of the second: x = 10 + 60 / 4 = 25 and y = 20 - 30 / 4 = 12.5.
    stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 12.5, 1e-3);
}

TEST_F(CoreFixture, ActionStartedDuringAStepWaitsForTheNextStep) {
    Node* node = addNode();
    Node* other = addNode();
    // `other` gets its entry after `node`, so an immediate step would reach it in the same frame.
    node->runAction(CallFunc::create([other] { other->runAction(MoveBy::create(1, {60, 0})); }));
    step(1.0f / 60);
    EXPECT_EQ(other->getPositionX(), 0);
    // The move gets its first sixtieth here: 60 / 60 = 1. Had it also advanced in the step that
    // started it, x would be 2.
    step(1.0f / 60);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4);
}

// ---------------------------------------------------------------- the built-in actions

TEST_F(CoreFixture, IntervalActionsReachTheirEndValues) {
    Node* node = addNode();
    node->setPosition(10, 10);
    node->setScale(2);
    node->setRotation(350);
    node->setOpacity(0);
    // The five actions run side by side, each on a different property, so none disturbs another.
    // ScaleBy multiplies the current scale: from 2, the factors 3 and 0.5 give 6 and 1.
    node->runAction(ScaleBy::create(0.5f, 3, 0.5f));
    node->runAction(RotateTo::create(0.5f, 20));
    node->runAction(FadeIn::create(0.5f));
    node->runAction(TintTo::create(0.5f, {10, 20, 30}));
    // The control points are offsets from the start position, so the curve ends at (10 + 50, 10 +
    // 0).
    node->runAction(BezierBy::create(0.5f, {{0, 50}, {50, 50}, {50, 0}}));
    // Halfway through, rotation has covered 15 of the 30 degrees from 350 to 380. At the end it
    // must read 20, the requested angle, and not the equivalent 380.
    stepFrames(15);
    EXPECT_NEAR(node->getRotation(), 365, 1e-3) << "the shorter way, through 360";
    stepFrames(15);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), 20);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), (Color3B{10, 20, 30}));
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
}

TEST_F(CoreFixture, BezierToFollowsItsControlPoints) {
    Node* node = addNode();
    node->runAction(BezierTo::create(1, {{0, 100}, {100, 100}, {100, 0}}));
    stepFrames(30);
    // Halfway along a symmetric cubic: x = 50, y = 0.75 * 100.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 75, 1e-2);
}

TEST_F(CoreFixture, CardinalSplinePassesThroughEveryPoint) {
    CardinalSplineTo* spline = CardinalSplineTo::create(1, {{0, 0}, {100, 50}, {200, 0}}, 0);
    ASSERT_NE(spline, nullptr);
    // Three points make two equal segments, so the middle point falls at t = 0.5.
    Vec2 middle = spline->pointAt(0.5f);
    EXPECT_NEAR(middle.x, 100, 1e-3);
    EXPECT_NEAR(middle.y, 50, 1e-3);
    Node* node = addNode();
    node->runAction(spline);
    stepFrames(60);
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3);
    // A spline without points can't be built, so create returns null and a caller with a computed
    // list has to check for it.
    EXPECT_EQ(CardinalSplineTo::create(1, {}, 0), nullptr);
}

TEST_F(CoreFixture, InstantActionsActOnTheFirstStep) {
    Node* node = addNode();
    node->runAction(Hide::create());
    node->runAction(Place::create({7, 8}));
    // Still visible, because runAction only queues an instant action; its effect comes with the
    // next step.
    EXPECT_TRUE(node->isVisible());
    step(1.0f / 60);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), (Vec2{7, 8}));
    node->runAction(ToggleVisibility::create());
    step(1.0f / 60);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

struct EaseCase {
    const char* name;
    Ease ease;
    // The exponent in the In, Out and InOut rows: In gives 0.5^2 = 0.25, Out takes the root,
    // 0.25^(1/2) = 0.5, and InOut at 0.25 gives (2 * 0.25)^2 / 2 = 0.125.
    float rate;
    float at;
    float expected;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, CurveValues) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(easeValue(c.ease, c.at, c.rate), c.expected, 1e-4);
    // Both ends are compared exactly, not within a tolerance: a curve that ended near 1 would
    // leave an eased action beside its target.
    EXPECT_EQ(easeValue(c.ease, 0, c.rate), 0);
    EXPECT_EQ(easeValue(c.ease, 1, c.rate), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTest,
    ::testing::Values(EaseCase{"InSquares", Ease::In, 2, 0.5f, 0.25f},
                      EaseCase{"OutRoots", Ease::Out, 2, 0.25f, 0.5f},
                      EaseCase{"InOutMiddle", Ease::InOut, 3, 0.5f, 0.5f},
                      EaseCase{"InOutFirstQuarter", Ease::InOut, 2, 0.25f, 0.125f},
                      EaseCase{"SineOutMiddle", Ease::SineOut, 0, 0.5f, 0.70711f},
                      EaseCase{"BackInDipsBelowZero", Ease::BackIn, 1.70158f, 0.2f, -0.04645f},
                      EaseCase{"BackOutOvershoots", Ease::BackOut, 1.70158f, 0.8f, 1.04645f},
                      EaseCase{"ElasticOutRingsAboveOne", Ease::ElasticOut, 0.3f, 0.75f, 1.00552f},
                      EaseCase{"BounceOutLastArc", Ease::BounceOut, 0, 0.9f, 0.98813f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CoreFixture, EasedMoveStillEndsOnTime) {
    Node* node = addNode();
    node->runAction(EaseAction::create(MoveTo::create(1, {100, 0}), Ease::In, 2));
    stepFrames(30);
    // Easing bends the progress and not the clock: half the time gives 0.5^2 = 0.25 of the way,
    // yet the move still ends on frame 60.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-2);
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CoreFixture, ReverseUndoesARelativeAction) {
    Node* node = addNode();
    IntervalAction* there = Sequence::create({MoveBy::create(0.5f, {40, 10}), RotateBy::create(0.5f, 45)});
    // The sequence takes one second and its reverse another, hence the 120 frames. The relative
    // parts cancel out and leave the node where it began.
    node->runAction(Sequence::create({there, there->reverse()}));
    stepFrames(120);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
    // An absolute move doesn't say where it came from, so it has no reverse and returns null.
    EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
}

TEST_F(CoreFixture, OneDescriptionRunsOnSeveralNodesThroughClones) {
    Node* a = addNode();
    Node* b = addNode();
    b->setPosition(100, 0);
    IntervalAction* move = MoveBy::create(1, {10, 0});
    a->runAction(move);
    b->runAction(move);  // refused: already running on a
    // An action object serves one node at a time, and a clone is an independent copy. The result
    // shows that only the clone ran on b: 100 + 10 = 110, where both would have given 120.
    b->runAction(move->clone());
    stepFrames(60);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10);
    EXPECT_FLOAT_EQ(b->getPositionX(), 110);
}

// A timed action written the way the program writes its own: content size
// from the start value to a target.
class GrowTo : public IntervalAction {
public:
    static GrowTo* create(float duration, Size size) {
        return finishCreate(new GrowTo(duration, size), true);
    }
    // Copies only the description, duration and target size. The start size belongs to a single
    // run and is read anew when the clone starts.
    GrowTo* clone() const override { return create(getDuration(), m_end); }
    // The start size is read here and not in create, since the node may change size in between; in
    // a sequence the preceding action often does just that. The base call sets up the interval
    // state and comes first.
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        m_start = target->getContentSize();
    }
    // Computes the size from the stored start and the progress t instead of adding to the current
    // size, so the result doesn't depend on how many frames were stepped, and t = 1 gives the
    // target size.
    void update(float t) override {
        getTarget()->setContentSize({m_start.width + (m_end.width - m_start.width) * t,
                                     m_start.height + (m_end.height - m_start.height) * t});
    }

private:
    GrowTo(float duration, Size size) : IntervalAction(duration), m_end(size) {}
    Size m_end;
    // Holds no meaningful size until startWithTarget has run.
    Size m_start;
};

TEST_F(CoreFixture, ProgramActionsBuildOnTheIntervalBase) {
    Node* node = addNode();
    node->setContentSize({10, 10});
    GrowTo* grow = GrowTo::create(0.5f, {110, 60});
    EXPECT_EQ(grow->reverse(), nullptr) << "no reverse unless the subclass gives one";
    node->runAction(grow);
    // A quarter of a second is half of the duration, so the width is 10 + (110 - 10) * 0.5 = 60.
    stepFrames(15);
    EXPECT_NEAR(grow->getElapsed(), 0.25f, 1e-5);
    EXPECT_FALSE(grow->isDone());
    EXPECT_NEAR(node->getContentSize().width, 60, 1e-3);
    stepFrames(15);
    EXPECT_EQ(node->getContentSize(), (Size{110, 60}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    bool done = false;
    node->runAction(
        Sequence::create({GrowTo::create(0.25f, {10, 10}), CallFunc::create([&] { done = true; })}));
    // The 0.25 s growth ends on frame 15, and the callback must run in that same step rather than
    // one frame later. The new action starts from the 110 x 60 left by the first one and shrinks
    // the node.
    stepFrames(15);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->getContentSize(), (Size{10, 10}));
}

// ---------------------------------------------------------------- managing

TEST_F(CoreFixture, StopByTagAndLookUpByTag) {
    Node* node = addNode();
    Action* move = MoveBy::create(1, {60, 0});
    move->setTag(3);
    Action* turn = RotateBy::create(1, 60);
    // Two actions share tag 3 on purpose. Lookup returns the one added first, and stopping by tag
    // removes only that one, so the turn is found afterwards and keeps running.
    turn->setTag(3);
    node->runAction(move);
    node->runAction(turn);
    node->runAction(FadeOut::create(1));
    EXPECT_EQ(node->getActionByTag(3), move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), turn);
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_NEAR(node->getRotation(), 30, 1e-3);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    stepFrames(30);
    EXPECT_NEAR(node->getRotation(), 30, 1e-3);
}

TEST_F(CoreFixture, ActionsPauseOffSceneAndResumeOnReturn) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1, {60, 0}));
    stepFrames(30);
    // Keeps the node alive while it has no parent; the matching release comes after addChild, when
    // the scene holds it again.
    node->retain();
    // Passing false skips the cleanup that would drop the actions, so the move stays attached and
    // merely pauses. It continues from 30 and needs another 30 frames to reach 60.
    node->removeFromParent(false);
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3) << "paused while off the scene";
    scene->addChild(node);
    node->release();
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

TEST_F(CoreFixture, ActionOnANodeOutsideTheSceneWaitsForItToEnter) {
    Node* node = Node::create();
    // Nothing else owns the node during the ten frames before it joins the scene, so the test has
    // to hold it.
    node->retain();
    node->runAction(MoveBy::create(1, {60, 0}));
    stepFrames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    node->release();
    stepFrames(60);
    // The full 60 frames after entry are needed, which shows that the ten frames outside didn't
    // count towards the duration.
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

TEST_F(CoreFixture, ActionsOfADestroyedNodeAreDropped) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    step(1.0f / 60);
    // The manager's count spans all nodes, so it can still be asked once the node itself is gone.
    ActionManager& manager = Director::instance().getActionManager();
    EXPECT_EQ(manager.getNumberOfRunningActions(), 1);
    node->removeFromParent(false);  // no cleanup: the action would keep running while the node lived
    step(1.0f / 60);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0);
    // Further frames would reach the dead node if the manager had kept an entry for it.
    stepFrames(3);
}

TEST_F(CoreFixture, RemoveSelfEndsTheSequenceAndFreesTheNodeAfterTheStep) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    bool ranAfter = false;
    bool aliveInCallback = false;
    node->runAction(Sequence::create(
        {MoveBy::create(0.5f, {10, 0}), RemoveSelf::create(), CallFunc::create([&] { ranAfter = true; })}));
    node->runAction(CallFunc::create([&] { aliveInCallback = !destroyed; }));
    // The move lasts 30 frames. After 29 the node must still be in the scene; on the next step the
    // move ends and RemoveSelf acts at once.
    stepFrames(29);
    EXPECT_EQ(node->getParent(), scene);
    step(1.0f / 60);
    EXPECT_TRUE(destroyed) << "released once the step is over";
    EXPECT_FALSE(ranAfter) << "cleanup stopped the rest of the sequence";
    EXPECT_TRUE(aliveInCallback);
}

// Removes itself from its parent from inside its own action and goes on
// touching itself in the same call: the node must still be alive.
TEST_F(CoreFixture, NodeRemovedFromInsideItsOwnCallbackStaysAliveForTheStep) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    bool seenAliveAfterRemoval = false;
    node->runAction(CallFunc::create([&](Node* self) {
        // Removal with the default cleanup drops this very action while its callback is running,
        // so the lambda, its captures and the node all have to outlive the call.
        self->removeFromParent();
        self->setPosition(5, 5);
        seenAliveAfterRemoval = !destroyed && self->getParent() == nullptr;
    }));
    step(1.0f / 60);
    EXPECT_TRUE(seenAliveAfterRemoval);
    EXPECT_TRUE(destroyed);
}

TEST_F(CoreFixture, AnActionStoppingEveryActionOfItsNodeIsSafe) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&](Node* self) {
                                                    // The delay ends on frame 6, and the stop also ends
                                                    // the enclosing repeat, so the count stays at 1 over
                                                    // 30 frames. The move was added earlier and has
                                                    // already had its sixth frame, which gives x = 6.
                                                    ++calls;
                                                    self->stopAllActions();
                                                })})));
    // Added after the stopping action, so the stop also hits an entry whose turn in the step is
    // still to come.
    node->runAction(RotateBy::create(1, 60));
    stepFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-3) << "the move stopped after 0.1 s";
}

TEST_F(CoreFixture, RemovingAllActionsFromInsideAnActionReachesEveryNode) {
    ActionManager& manager = Director::instance().getActionManager();
    Node* first = addNode();
    // This node gets its action first, so the callback clears the manager while the other nodes
    // are still waiting for their turn in the same step. They must not get that turn, hence x = 0.
    first->runAction(CallFunc::create([&manager] { manager.removeAllActions(); }));
    std::vector<Node*> others{addNode(), addNode(), addNode()};
    for (Node* node : others) {
        node->runAction(MoveBy::create(1, {60, 0}));
    }
    step(1.0f / 60);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0);
    for (Node* node : others) {
        EXPECT_EQ(node->getPositionX(), 0) << "stopped before its first step";
    }
    // More frames show that the removed actions don't come back later.
    stepFrames(10);
    EXPECT_EQ(others.back()->getPositionX(), 0);
}

}  // namespace
