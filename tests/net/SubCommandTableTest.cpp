/*
 * Checks a table that maps sub command numbers to handlers. The fixture's handlers write their
 * name and the received size into a shared list, so the tests can see which ones ran and in what
 * order. Dispatch reports success only if the sub has handlers and none of them answers false.
 * Handlers can be removed by id or by owner, even during a dispatch.
 */
#include "net/SubCommandTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SubCommandTableTest : public ::testing::Test {
protected:
    // A handler that records "name:size" and answers `understood`.
    SubCommandTable::Handler recorder(const std::string& name, bool understood = true) {
        // The handler keeps a pointer to the fixture, whose call list must therefore outlive it.
        return [this, name, understood](void*, int size) {
            calls.push_back(name + ":" + std::to_string(size));
            return understood;
        };
    }

    SubCommandTable table;
    std::vector<std::string> calls;
};

TEST_F(SubCommandTableTest, HandlersOfTheSubRunInRegistrationOrder) {
    table.add(101, recorder("first"));
    table.add(102, recorder("other"));
    table.add(101, recorder("second"));
    EXPECT_TRUE(table.dispatch(101, nullptr, 6));
    EXPECT_EQ((std::vector<std::string>{"first:6", "second:6"}), calls);
}

TEST_F(SubCommandTableTest, UnknownSubOrAHandlerThatDidNotUnderstandIsNotUnderstood) {
    table.add(101, recorder("refuses", false));
    table.add(101, recorder("accepts"));
    EXPECT_FALSE(table.dispatch(7, nullptr, 0));
    EXPECT_FALSE(table.has(7));
    // One refusal decides the result, although the handler after it accepts and still runs.
    EXPECT_FALSE(table.dispatch(101, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{"refuses:0", "accepts:0"}), calls) << "every handler still runs";
}

TEST_F(SubCommandTableTest, RemovedHandlersNoLongerUnderstand) {
    int owner = 0;
    const SubCommandTable::Id id = table.add(101, recorder("a"));
    table.add(102, recorder("b"), &owner);
    table.add(103, recorder("c"), &owner);
    EXPECT_TRUE(table.remove(id));
    // The owner's address is only a key here; one call removes its handlers under two different
    // subs.
    table.removeOwner(&owner);
    EXPECT_FALSE(table.dispatch(101, nullptr, 0));
    EXPECT_FALSE(table.dispatch(102, nullptr, 0));
    EXPECT_FALSE(table.has(103));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SubCommandTableTest, HandlerMayChangeTheTableWhileItRuns) {
    SubCommandTable::Id second = 0;
    // The id is captured by reference because the second handler is registered only after this
    // one.
    table.add(101, [&](void*, int) {
        table.remove(second);
        table.add(200, recorder("late"));
        table.add(101, recorder("next message"));
        return true;
    });
    second = table.add(101, recorder("removed"));
    EXPECT_TRUE(table.dispatch(101, nullptr, 0));
    // The removed handler is skipped although its turn was still to come, and the one just added
    // under 101 does not join the running dispatch.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(table.dispatch(200, nullptr, 1));
    EXPECT_EQ((std::vector<std::string>{"late:1"}), calls);
}

}  // namespace
