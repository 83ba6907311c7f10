/*
 * Checks how text handed over by platform code reaches the receiver registered under a method
 * name. deliver() only queues the text; the Director's next step() runs the receiver, on the
 * thread that steps. Receivers outlive a test body unless cleared, so the fixture makes the
 * Director first and resets the registrations last.
 */
#include "engine/platform/NativeCallbacks.h"

#include "engine/core/Director.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using eng::NativeCallbacks;

class NativeCallbacksTest : public ::testing::Test {
protected:
    // The Director adopts the thread it is made on: this one, not a platform thread.
    void SetUp() override { eng::Director::instance(); }
    // The receivers capture locals of the test body by reference, so none may be left for a later
    // delivery to call.
    void TearDown() override { NativeCallbacks::reset(); }
    static void frame() { eng::Director::instance().step(1.0f / 60); }
};

TEST_F(NativeCallbacksTest, TextArrivesInTheNextFrameInOrder) {
    std::vector<std::string> got;
    NativeCallbacks::set("Answer", [&](const std::string& text) { got.push_back(text); });
    NativeCallbacks::deliver("Answer", "one");
    NativeCallbacks::deliver("Answer", "two");
    EXPECT_TRUE(got.empty()) << "never inside the platform's call";
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
}

TEST_F(NativeCallbacksTest, TextFromAnotherThreadArrivesOnTheMainThread) {
    std::vector<std::thread::id> ranOn;
    NativeCallbacks::set("Answer", [&](const std::string&) { ranOn.push_back(std::this_thread::get_id()); });
    std::thread platform([] { NativeCallbacks::deliver("Answer", "from the platform's thread"); });
    // Joining first proves the text was held back, and not merely that the thread had yet to run.
    platform.join();
    EXPECT_TRUE(ranOn.empty());
    frame();
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(NativeCallbacksTest, TextHandedOverByACallbackWaitsForTheFrameAfter) {
    std::vector<std::string> got;
    NativeCallbacks::set("Answer", [&](const std::string& text) {
        got.push_back(text);
        // Only "first" delivers again, so the chain ends after two texts.
        if (text == "first") {
            NativeCallbacks::deliver("Answer", "second");
        }
    });
    NativeCallbacks::deliver("Answer", "first");
    frame();
    EXPECT_EQ(got, std::vector<std::string>{"first"});
    frame();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
}

TEST_F(NativeCallbacksTest, MethodWithoutReceiverIsLoggedByNameOnly) {
    LogLines log;
    NativeCallbacks::deliver("Answer", "appid:secret-text:code");
    frame();
    EXPECT_TRUE(log.contains("native callback Answer has no receiver; dropped"));
    EXPECT_FALSE(log.contains("secret-text"));
}

TEST_F(NativeCallbacksTest, ReceiverSetBeforeTheFrameGetsTheText) {
    std::string got;
    NativeCallbacks::deliver("Answer", "late");
    // The receiver is looked up when the frame runs, so setting it after the delivery is early
    // enough.
    NativeCallbacks::set("Answer", [&](const std::string& text) { got = text; });
    frame();
    EXPECT_EQ(got, "late");
    // Setting an empty function removes the registration.
    NativeCallbacks::set("Answer", {});
    EXPECT_FALSE(NativeCallbacks::isSet("Answer"));
}

TEST_F(NativeCallbacksTest, TextsWaitingWhenTheDirectorIsPurgedAreDropped) {
    std::vector<std::string> got;
    NativeCallbacks::set("Answer", [&](const std::string& text) { got.push_back(text); });
    NativeCallbacks::deliver("Answer", "before");
    // The purge drops the queued text but keeps the receiver: "after" arrives without another
    // set().
    eng::Director::instance().purge();
    NativeCallbacks::deliver("Answer", "after");
    frame();
    EXPECT_EQ(got, std::vector<std::string>{"after"});
}

}  // namespace
