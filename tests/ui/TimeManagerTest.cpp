/*
 * Checks a timer service that calls member functions of a target after a delay, once or
 * repeatedly, as the director steps its frames. Targets derive from TimeNode, through which their
 * timers are dropped when they are destroyed. Many of the tests change the set of timers while a
 * frame is being worked through: callbacks remove timers, add new ones or destroy another target.
 * The service is shared, so each test has to end with no timer registered.
 */
#include "ui/TimeManager.h"

#include "engine/core/Director.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Target : TimeNode {
    int first = 0;
    int second = 0;
    // Lets a test run code inside the timer call, such as removing timers or destroying another
    // target while the frame is still being processed.
    std::function<void()> onFirst;

    void fireFirst() {
        // Counted before the hook runs, so the call is recorded whatever the hook then does to the
        // timers.
        ++first;
        if (onFirst) {
            onFirst();
        }
    }
    void fireSecond() { ++second; }
};

// The timer service is process-wide; every test starts with none registered
// and steps frames through the director, as the running client does.
class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = TimeManager::Instance();
        ASSERT_EQ(manager->timerCount(), 0u) << "a previous test left timers behind";
    }
    // Targets local to a test are gone by now and have taken their timers with them, so a count
    // above zero means that a timer outlived its target.
    void TearDown() override { ASSERT_EQ(manager->timerCount(), 0u); }

    static void step(float dt) { eng::Director::instance().step(dt); }

    TimeManager* manager = nullptr;
};

struct OneShotCase {
    const char* name;
    float frame;
    int firingFrame;  // the first frame whose summed time reaches 2 s
};

class TimeManagerOneShotTest : public TimeManagerTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(TimeManagerOneShotTest, FiresOnceOnTheFrameThatReachesItsDelayAndIsDeleted) {
    const OneShotCase& c = GetParam();
    Target target;
    Time_CBInfo* timer = manager->addCerterTimeCB(&Target::fireFirst, &target, 2.0f, false);
    // Copied now because the service deletes the timer after its call, and the log line with its
    // number is checked after that.
    const int id = timer->m_iIdex;
    for (int frame = 1; frame < c.firingFrame; ++frame) {
        step(c.frame);
        ASSERT_EQ(target.first, 0) << "called early, on frame " << frame;
    }
    // Opened just before the frame that fires, so the deletion message must come from that frame.
    LogLines log;
    step(c.frame);
    EXPECT_EQ(target.first, 1);
    EXPECT_EQ(manager->timerCount(), 0u) << "a one-shot is deleted after its call";
    EXPECT_TRUE(log.hasLine("del Time CB " + std::to_string(id)));
    for (int frame = 0; frame < 10; ++frame) {
        step(c.frame);
    }
    EXPECT_EQ(target.first, 1);
}

// A timer fires on the first frame at or past its delay, not at the exact moment. Frames of 0.75 s
// sum to 1.5 after two and 2.25 after three, so the third fires; frames of 0.3 s reach 1.8 after
// six and 2.1 after seven.
INSTANTIATE_TEST_SUITE_P(Frames, TimeManagerOneShotTest,
                         ::testing::Values(OneShotCase{"HalfSecondFrames", 0.5f, 4},
                                           OneShotCase{"ThreeQuarterFrames", 0.75f, 3},
                                           OneShotCase{"OneFrameOfTheDelay", 2.0f, 1},
                                           OneShotCase{"UnevenFrames", 0.3f, 7}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TimeManagerTest, IdsCountUpInRegistrationOrder) {
    Target target;
    // Numbering continues over the life of the process, so the test compares with the last number
    // in use rather than with a fixed one.
    const int before = manager->lastID();
    EXPECT_EQ(manager->addCerterTimeCB(&Target::fireFirst, &target, 1.0f, false)->m_iIdex, before + 1);
    EXPECT_EQ(manager->addCerterTimeCB(&Target::fireSecond, &target, 1.0f, false)->m_iIdex, before + 2);
    EXPECT_TRUE(target.isTimeNodeUsed());
    manager->removeByPoint(&target);
}

// A delay of zero is due again at once, yet the timer fires once per frame and does not repeat
// within one.
TEST_F(TimeManagerTest, RepeatingTimerOfZeroSecondsFiresOncePerFrame) {
    Target target;
    manager->addCerterTimeCB(&Target::fireFirst, &target, 0.0f, true);
    for (int frame = 1; frame <= 5; ++frame) {
        step(1.0f / 60);
        EXPECT_EQ(target.first, frame);
    }
    manager->removeByPoint(&target);
}

TEST_F(TimeManagerTest, RepeatingTimerIsTimedFromTheFrameOfItsLastCall) {
    Target target;
    manager->addCerterTimeCB(&Target::fireFirst, &target, 1.0f, true);
    step(1.5f);  // due at 1, called at 1.5, next due at 2.5
    EXPECT_EQ(target.first, 1);
    step(0.75f);  // 2.25
    EXPECT_EQ(target.first, 1);
    step(0.25f);  // 2.5
    EXPECT_EQ(target.first, 2);
    manager->removeByPoint(&target);
}

// Both timers are due in the same frame and are called in the order they were added. The first
// callback removes the second timer, so the service has to notice removals made after the frame
// began.
TEST_F(TimeManagerTest, TimerRemovedByAnEarlierCallbackOfTheSameFrameIsNotCalled) {
    Target first;
    Target second;
    manager->addCerterTimeCB(&Target::fireFirst, &first, 1.0f, false);
    Time_CBInfo* victim = manager->addCerterTimeCB(&Target::fireFirst, &second, 1.0f, false);
    const int victimID = victim->m_iIdex;
    first.onFirst = [&] { manager->removeByID(victimID); };
    step(1.0f);
    EXPECT_EQ(first.first, 1);
    EXPECT_EQ(second.first, 0);
    EXPECT_EQ(manager->timerCount(), 0u);
}

// The timer is removed while its own call is still running, so the service must not schedule it
// again afterwards. The second frame shows that it stays gone.
TEST_F(TimeManagerTest, CallbackMayRemoveItsOwnRepeatingTimer) {
    Target target;
    target.onFirst = [&] { manager->removeByPoint(&target); };
    manager->addCerterTimeCB(&Target::fireFirst, &target, 0.0f, true);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(target.first, 1);
}

// Even with no delay, a timer added during a frame waits for the next one. Otherwise a callback
// that adds itself again without delay could keep a single frame going without end.
TEST_F(TimeManagerTest, TimerAddedByACallbackIsFirstDueInALaterFrame) {
    Target target;
    Target added;
    target.onFirst = [&] { manager->addCerterTimeCB(&Target::fireFirst, &added, 0.0f, false); };
    manager->addCerterTimeCB(&Target::fireFirst, &target, 0.0f, false);
    step(0.1f);
    EXPECT_EQ(added.first, 0);
    step(0.1f);
    EXPECT_EQ(added.first, 1);
}

TEST_F(TimeManagerTest, DestroyedTargetLosesItsTimers) {
    auto target = std::make_unique<Target>();
    Target other;
    manager->addCerterTimeCB(&Target::fireFirst, target.get(), 1.0f, false);
    manager->addCerterTimeCB(&Target::fireSecond, target.get(), 0.5f, true);
    manager->addCerterTimeCB(&Target::fireFirst, &other, 1.0f, false);
    // Destroying the target removes both of its timers, the one-shot and the repeating one,
    // without any call to the service by the test. The timer of the other target is the one left.
    target.reset();
    EXPECT_EQ(manager->timerCount(), 1u);
    step(1.0f);  // would touch freed memory under the sanitizer if a timer survived
    EXPECT_EQ(other.first, 1);
}

TEST_F(TimeManagerTest, TargetDestroyedByAnEarlierCallbackOfTheSameFrameIsNotCalled) {
    Target first;
    auto doomed = std::make_unique<Target>();
    // The target dies while the service is in the middle of the frame, with its timer due but not
    // yet called. This relies on the first timer being added before the doomed one.
    first.onFirst = [&] { doomed.reset(); };
    manager->addCerterTimeCB(&Target::fireFirst, &first, 1.0f, false);
    manager->addCerterTimeCB(&Target::fireSecond, doomed.get(), 1.0f, false);
    step(1.0f);  // both due; the second would be a call into freed memory
    EXPECT_EQ(first.first, 1);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(manager->timerCount(), 0u);
}

struct RemovalCase {
    const char* name;
    // Receives the service, the target that owns two timers, and the number of the first of them;
    // each row uses what its way of removing needs.
    std::function<void(TimeManager&, Target&, int firstID)> remove;
    int expectedFirst;
    int expectedSecond;
};

class TimeManagerRemovalTest : public TimeManagerTest, public ::testing::WithParamInterface<RemovalCase> {};

// Three timers fall due in the same frame: two on the target with different functions, and one on
// a bystander with the same function as the target's first. One step after the removal is enough
// to show by the counts which of them survived.
TEST_P(TimeManagerRemovalTest, RemovesOnlyTheMatchingTimers) {
    const RemovalCase& c = GetParam();
    Target target;
    Target bystander;
    const int firstID = manager->addCerterTimeCB(&Target::fireFirst, &target, 0.5f, false)->m_iIdex;
    manager->addCerterTimeCB(&Target::fireSecond, &target, 0.5f, false);
    manager->addCerterTimeCB(&Target::fireFirst, &bystander, 0.5f, false);
    c.remove(*manager, target, firstID);
    step(0.5f);
    EXPECT_EQ(target.first, c.expectedFirst);
    EXPECT_EQ(target.second, c.expectedSecond);
    EXPECT_EQ(bystander.first, 1) << "another target's timer is never touched";
}

// A removal that matches nothing, such as an unknown number, leaves all three timers running.
// Removing by function needs both the function and the target to match, so fireSecond goes while
// fireFirst on the same target still fires.
INSTANTIATE_TEST_SUITE_P(
    Ways, TimeManagerRemovalTest,
    ::testing::Values(
        RemovalCase{"ById", [](TimeManager& m, Target&, int id) { m.removeByID(id); }, 0, 1},
        RemovalCase{"ByUnknownId", [](TimeManager& m, Target&, int id) { m.removeByID(id + 1000); }, 1, 1},
        RemovalCase{"ByTarget", [](TimeManager& m, Target& victim, int) { m.removeByPoint(&victim); }, 0, 0},
        RemovalCase{"ByTargetAndFunction",
                    [](TimeManager& m, Target& victim, int) { m.removeByFun(&Target::fireSecond, &victim); },
                    1, 0},
        RemovalCase{"ByFunctionOfAnotherTarget",
                    [](TimeManager& m, Target&, int) {
                        // Has no timers of its own. Its function is the same as that of a
                        // registered timer, so only the differing target keeps that timer from
                        // being removed.
                        Target stranger;
                        m.removeByFun(&Target::fireFirst, &stranger);
                    },
                    1, 1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
