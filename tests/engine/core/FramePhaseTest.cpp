/*
 * Checks the order of work within one director step, from the main-thread queue through scheduled
 * updates, timers and actions to the draining of the autorelease pool. Work of each kind adds its
 * name to a shared list when it runs, and the list is compared after the step. Further tests cover
 * the queue by itself: filling it from another thread, adding to it while it drains and dropping
 * it on a purge.
 */
#include "engine/core/Director.h"

#include "engine/core/InstantActions.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace eng;
using Order = std::vector<std::string>;

// Records its end, to show when the autorelease pool drained.
class Released : public Ref {
public:
    // The list is held by reference and written in the destructor, so it must outlive the object.
    explicit Released(Order& order) : m_order(order) {}
    ~Released() override { m_order.push_back("autorelease"); }

private:
    Order& m_order;
};

class FramePhaseTest : public CoreFixture {
protected:
    Scheduler& scheduler() { return Director::instance().getScheduler(); }
    void updateAt(int priority, const std::string& name) {
        // Every update gets a node of its own, so the entries stay separate and differ in priority
        // only.
        scheduler().scheduleUpdate(addNode(), priority, [this, name](float) { order.push_back(name); });
    }

    Order order;
};

TEST_F(FramePhaseTest, WorkRunsInThePhaseOrderWhateverOrderItWasMadeIn) {
    // Made in the reverse of the frame's order.
    (new Released(order))->autorelease();
    addNode()->runAction(CallFunc::create([this] { order.push_back("action"); }));
    scheduler().scheduleOnce(
        addNode(), "timer", [this](float) { order.push_back("keyed"); }, 0);
    updateAt(framephase::kClient, "client");
    updateAt(framephase::kTimers, "timers");
    updateAt(framephase::kSupervision, "supervision");
    updateAt(framephase::kSockets, "sockets");
    Director::instance().runOnMainThread([this] { order.push_back("queue"); });
    step(1.0f / 60);
    EXPECT_EQ(order, (Order{"queue", "sockets", "supervision", "timers", "client", "keyed", "action",
                            "autorelease"}));
}

TEST_F(FramePhaseTest, QueuedFromAnotherThreadRunsOnTheMainThreadInOrder) {
    // The vectors need no lock: the other thread only queues the callbacks, and the main thread
    // alone runs them and writes here.
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            Director::instance().runOnMainThread([&ran, &threads, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // Joining first makes sure all 100 callbacks are queued before the step, so one step must run
    // the lot.
    producer.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the step";
    step(1.0f / 60);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
        EXPECT_EQ(threads[static_cast<size_t>(i)], std::this_thread::get_id());
    }
}

TEST_F(FramePhaseTest, QueuedWhileTheQueueDrainsWaitsForTheNextStep) {
    Director::instance().runOnMainThread([this] {
        order.push_back("first");
        // Work queued during the drain is left for the next step, so a callback that queues itself
        // again cannot hold up a frame for ever.
        Director::instance().runOnMainThread([this] { order.push_back("second"); });
    });
    step(1.0f / 60);
    EXPECT_EQ(order, Order{"first"});
    step(1.0f / 60);
    EXPECT_EQ(order, (Order{"first", "second"}));
}

TEST_F(FramePhaseTest, PurgeDropsTheQueue) {
    Director::instance().runOnMainThread([this] { order.push_back("dropped"); });
    Director::instance().purge();
    step(1.0f / 60);
    EXPECT_TRUE(order.empty());
}

#ifndef NDEBUG
TEST_F(FramePhaseTest, SchedulerUsedFromAnotherThreadAbortsInDebugBuilds) {
    // This style runs the test program afresh for the death test, which suits a statement that
    // starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Node* node = addNode();
    // The statement runs in a child process, so the abort ends that process and the tests go on;
    // the text must match its error output.
    EXPECT_DEATH(
        {
            std::thread other(
                [node] { Director::instance().getScheduler().scheduleUpdate(node, 0, [](float) {}); });
            other.join();
        },
        "Scheduler::scheduleUpdate called off the main thread");
}
#endif

}  // namespace
