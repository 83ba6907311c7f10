/*
 * Steps the engine frame by frame and records on which steps scheduled callbacks, per-node updates
 * and actions run. The cases cover timing, changes made to the schedule from inside a running
 * callback, pausing, and what happens to timers when their target leaves the scene or dies. Keys
 * are per target, and scheduling a key again replaces its entry. The last tests talk to the
 * scheduler directly, with targets that are not nodes.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/TransformActions.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Node;
using eng::Scheduler;

struct TimerCase {
    const char* name;
    // Zero means a call on every step.
    float interval;
    // Counts the calls after the first, so 2 gives three calls in all.
    unsigned repeat;
    // When not zero, it takes the place of the first interval rather than adding to it.
    float delay;
    float dt;
    int frames;
    std::vector<int> callFrames;  // 1-based steps on which the callback runs
};

class TimerTest : public CoreFixture, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, CallsOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Node* node = addNode();
    std::vector<int> calls;
    // Captured by reference and advanced by the loop below, so the callback records the step it
    // runs in.
    int frame = 0;
    node->schedule([&](float) { calls.push_back(frame); }, "tick", c.interval, c.repeat, c.delay);
    for (frame = 1; frame <= c.frames; ++frame) {
        step(c.dt);
    }
    EXPECT_EQ(calls, c.callFrames);
}

constexpr unsigned kForever = Scheduler::kRepeatForever;

// IntervalKeepsItsGrid steps by 0.3 against an interval of 1: the calls fall where the total
// passes 1, 2 and 3, at steps 4 (1.2), 7 (2.1) and 10 (3.0). Counting afresh from each call would
// give 4 and 8. LongFrameCallsOnce passes three intervals in a 0.35 step, yet gets one call per
// step.
INSTANTIATE_TEST_SUITE_P(
    Timing, TimerTest,
    ::testing::Values(TimerCase{"EveryFrame", 0, kForever, 0, 1.0f / 60, 4, {1, 2, 3, 4}},
                      TimerCase{"EveryTenthOfASecond", 0.1f, kForever, 0, 1.0f / 60, 25, {6, 12, 18, 24}},
                      TimerCase{"RepeatCountsCallsAfterTheFirst", 0, 2, 0, 1.0f / 60, 6, {1, 2, 3}},
                      TimerCase{"DelayBeforeTheFirstCall", 0.1f, 2, 0.5f, 1.0f / 60, 60, {30, 36, 42}},
                      TimerCase{"IntervalKeepsItsGrid", 1, kForever, 0, 0.3f, 10, {4, 7, 10}},
                      TimerCase{"LongFrameCallsOnce", 0.1f, kForever, 0, 0.35f, 3, {1, 2, 3}}),
    [](const auto& row) { return std::string(row.param.name); });

// The 0.5 interval is passed at 0.6 and the next grid point, 1.0, at 1.2. The callback receives
// the 0.6 that really elapsed, not the nominal interval.
TEST_F(CoreFixture, CallbackGetsTheTimeSinceItsPreviousCall) {
    Node* node = addNode();
    std::vector<float> seen;
    node->schedule([&](float dt) { seen.push_back(dt); }, "tick", 0.5f);
    step(0.3f);
    step(0.3f);
    step(0.3f);
    step(0.3f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.6f, 1e-5);
    EXPECT_NEAR(seen[1], 0.6f, 1e-5);
}

// A delay of 0.25 s is 15 frames of 1/60 s, so 14 frames bring no call and the next one does. The
// key is free again right after the call.
TEST_F(CoreFixture, OneShotRunsOnceAfterItsDelay) {
    Node* node = addNode();
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, "once", 0.25f);
    stepFrames(14);
    EXPECT_EQ(calls, 0);
    step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    stepFrames(30);
    EXPECT_EQ(calls, 1);
}

// The entry is removed while its own callback is still executing, so the scheduler has to cope
// with losing the timer it is running.
TEST_F(CoreFixture, CallbackThatUnschedulesItself) {
    Node* node = addNode();
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            node->unschedule("self");
        },
        "self");
    stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

// Both timers are due in the same step, but the second must be dropped before its turn comes.
TEST_F(CoreFixture, CallbackThatUnschedulesAnotherStopsItInTheSameStep) {
    Node* node = addNode();
    std::vector<std::string> log;
    node->schedule(
        [&](float) {
            log.push_back("first");
            node->unschedule("second");
        },
        "first");
    node->schedule([&](float) { log.push_back("second"); }, "second");
    stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

// The replacement happens at 0.1 s and its 0.5 interval starts there. Step 2 therefore logs
// nothing, and the fifth step after the change, the last of the four below, brings the first
// "new".
TEST_F(CoreFixture, CallbackThatReschedulesItsOwnKeyTakesTheNewTiming) {
    Node* node = addNode();
    std::vector<std::string> log;
    node->schedule(
        [&](float) {
            log.push_back("old");
            node->schedule([&](float) { log.push_back("new"); }, "key", 0.5f);
        },
        "key");
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"old"})) << "the new callback waits for its interval";
    stepFrames(4, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"old", "new"}));
}

// The inner timer has no interval and would be due at once; it still waits, so a callback that
// keeps scheduling others cannot prolong the current step.
TEST_F(CoreFixture, CallbackScheduledDuringAStepFirstRunsInTheNext) {
    Node* node = addNode();
    std::vector<std::string> log;
    node->scheduleOnce(
        [&](float) {
            log.push_back("outer");
            node->schedule([&](float) { log.push_back("inner"); }, "inner");
        },
        "outer", 0);
    step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

class Updater : public Node {
public:
    static Updater* create(std::vector<std::string>* log, std::string label) {
        auto* node = new Updater(log, std::move(label));
        return eng::finishCreate(node, node->init());
    }
    // Reached through scheduleUpdate(), unlike the keyed callbacks, which are lambdas.
    void update(float) override { m_log->push_back(m_label); }

private:
    Updater(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    std::vector<std::string>* m_log;
    std::string m_label;
};

// Lower numbers run first. late is scheduled before all others yet runs last, while first and
// second share priority 0 and keep their scheduling order.
TEST_F(CoreFixture, UpdatesRunByPriorityThenSchedulingOrder) {
    std::vector<std::string> log;
    Updater* late = Updater::create(&log, "late");
    Updater* first = Updater::create(&log, "first");
    Updater* second = Updater::create(&log, "second");
    Updater* early = Updater::create(&log, "early");
    for (Node* node : std::vector<Node*>{late, first, second, early}) {
        scene->addChild(node);
    }
    late->scheduleUpdate(5);
    first->scheduleUpdate(0);
    second->scheduleUpdate(0);
    early->scheduleUpdate(-5);
    step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "first", "second", "late"}));
}

TEST_F(CoreFixture, UpdateAddedFromAnUpdateJoinsNextStep) {
    std::vector<std::string> log;
    Updater* a = Updater::create(&log, "a");
    Updater* b = Updater::create(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    // Interval 0 and repeat 0 make this a single call on the first step. Despite its low priority
    // number, b's update waits for the following step.
    a->schedule([&](float) { b->scheduleUpdate(-10); }, "add", 0, 0);
    step(0.016f);
    EXPECT_TRUE(log.empty());
    step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// An interval of 0.05 s is three frames, so the new callback runs once; a surviving old one would
// have logged on each frame.
TEST_F(CoreFixture, SchedulingAKeyAgainReplacesIt) {
    Node* node = addNode();
    std::vector<std::string> log;
    node->schedule([&](float) { log.push_back("old"); }, "key");
    node->schedule([&](float) { log.push_back("new"); }, "key", 0.05f);
    stepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
}

// a moves from 0 to 2, behind b at 1, and appears once in the log: the second call replaces the
// entry instead of adding another.
TEST_F(CoreFixture, SchedulingAnUpdateAgainMovesItsPriority) {
    std::vector<std::string> log;
    Updater* a = Updater::create(&log, "a");
    Updater* b = Updater::create(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleUpdate(0);
    b->scheduleUpdate(1);
    a->scheduleUpdate(2);
    step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

// The action moves 60 units in one second, so one frame moves the node by 1. The position shows
// whether actions are held along with the callbacks.
TEST_F(CoreFixture, PausedNodeHoldsItsCallbacksAndActions) {
    Node* node = addNode();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    node->runAction(eng::MoveBy::create(1, {60, 0}));
    step(1.0f / 60);
    node->pause();
    stepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    // Keeps the node alive while it has no parent; the false below keeps its timers and actions
    // registered too.
    node->retain();
    node->removeFromParent(false);
    scene->addChild(node);
    node->release();
    step(1.0f / 60);
    EXPECT_EQ(calls, 1) << "entering the scene again does not undo pause()";
    node->resume();
    step(1.0f / 60);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getPositionX(), 2, 1e-4);
}

// Leaving the scene without cleanup suspends the timer, and returning resumes it by itself, since
// pause() was never called. The second half shows that a registered timer does not keep its target
// alive: the node still dies and its entry disappears with it.
TEST_F(CoreFixture, CallbacksPauseOffSceneAndGoAwayWithTheNode) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    step(0.016f);
    node->retain();
    node->removeFromParent(false);
    stepFrames(3, 0.016f);
    EXPECT_EQ(calls, 1) << "paused while off the scene";
    scene->addChild(node);
    step(0.016f);
    EXPECT_EQ(calls, 2);
    node->removeFromParent(false);
    node->release();
    step(0.016f);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(eng::Director::instance().getScheduler().isScheduled(node, "tick"));
    stepFrames(2, 0.016f);
    EXPECT_EQ(calls, 2);
}

// Removal without an argument also clears the timers, so adding the node back does not revive
// "tick".
TEST_F(CoreFixture, RemovalWithCleanupUnschedules) {
    Node* node = addNode();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    node->retain();
    node->removeFromParent();
    scene->addChild(node);
    node->release();
    stepFrames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(CoreFixture, NodeRemovedFromItsOwnCallbackIsFreedAfterTheStep) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    // Starts false, so the test also fails if the callback never runs.
    bool aliveAfterRemoval = false;
    node->scheduleOnce(
        [&](float) {
            node->removeFromParent();
            node->setVisible(false);
            aliveAfterRemoval = !destroyed;
        },
        "leave", 0);
    step(0.016f);
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(destroyed);
}

// Non-node targets: objects that only derive from the reference-counted base.
class Poller : public eng::Ref {
public:
    // Counts keyed calls and updates together.
    int polls = 0;
};

// The first step polls twice, once for the timer and once for the update. Pausing stops both;
// after resuming with the update unscheduled, only the timer adds one, making 3. The object never
// enters the pool, so the test releases it itself.
TEST_F(CoreFixture, AnyReferenceCountedObjectCanBeATarget) {
    Scheduler& scheduler = eng::Director::instance().getScheduler();
    auto* poller = new Poller();
    scheduler.schedule(poller, "poll", [poller](float) { ++poller->polls; });
    scheduler.scheduleUpdate(poller, 0, [poller](float) { ++poller->polls; });
    step(0.016f);
    EXPECT_EQ(poller->polls, 2);
    scheduler.pauseTarget(poller);
    step(0.016f);
    EXPECT_EQ(poller->polls, 2);
    scheduler.resumeTarget(poller);
    scheduler.unscheduleUpdate(poller);
    step(0.016f);
    EXPECT_EQ(poller->polls, 3);
    scheduler.unscheduleAllForTarget(poller);
    step(0.016f);
    EXPECT_EQ(poller->polls, 3);
    poller->release();
}

// Once the callback gives up the creating reference, the count of 1 is the scheduler's own hold.
// Without it, release() would destroy the object and the next line would read freed memory.
TEST_F(CoreFixture, TargetReleasingItselfInItsCallbackIsFreedAfterTheCall) {
    Scheduler& scheduler = eng::Director::instance().getScheduler();
    auto* poller = new Poller();
    int refsDuringCall = 0;
    scheduler.schedule(poller, "poll", [&, poller](float) {
        scheduler.unscheduleAllForTarget(poller);
        poller->release();
        refsDuringCall = poller->getReferenceCount();
    });
    step(0.016f);
    EXPECT_EQ(refsDuringCall, 1) << "the scheduler held it during the call";
}

}  // namespace
