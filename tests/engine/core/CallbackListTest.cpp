/*
 * Checks what a callback list does when its entries change while it is being walked. Each callback
 * appends its name to the vector that walk() passes through list.call(), so a test reads from that
 * vector who ran and in what order. An optional extra action lets a callback remove, add or clear
 * entries, or start a second walk, from inside the running one.
 */
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = eng::CallbackList<void(std::vector<std::string>&)>;

// A list of named callbacks that record their name when called.
class CallbackListTest : public ::testing::Test {
protected:
    List::Id add(const std::string& name, std::function<void()> also = {}, const void* owner = nullptr) {
        return list.add(
            [name, also](std::vector<std::string>& calls) {
                // The name is recorded before the extra action, so an entry that removes itself or
                // clears the list still shows in that walk.
                calls.push_back(name);
                if (also) {
                    also();
                }
            },
            owner);
    }
    std::vector<std::string> walk() {
        std::vector<std::string> calls;
        list.call(calls);
        return calls;
    }

    List list;
};

TEST_F(CallbackListTest, CallsInTheOrderAdded) {
    add("a");
    add("b");
    add("c");
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), walk());
}

TEST_F(CallbackListTest, RemovedByAnEarlierCallbackIsNotCalled) {
    List::Id b = 0;
    // The id is captured by reference because b is added only afterwards; the callback reads it
    // during the walk.
    add("a", [&] { list.remove(b); });
    b = add("b");
    add("c");
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), walk());
    EXPECT_EQ(2, list.size());
    EXPECT_FALSE(list.contains(b));
}

TEST_F(CallbackListTest, RemovingItselfSkipsNothingBehindIt) {
    List::Id a = 0;
    a = add("a", [&] { list.remove(a); });
    add("b");
    add("c");
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), walk());
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), walk());
}

TEST_F(CallbackListTest, AddedDuringAWalkRunsFromTheNextWalk) {
    bool added = false;
    add("a", [&] {
        // Without this guard the second walk would add 64 more entries. With it, that walk runs a
        // and the 64 new ones, 65 in all.
        if (!added) {
            added = true;
            // Enough entries to make the vector grow under the running callback.
            for (int i = 0; i < 64; ++i) {
                add("new" + std::to_string(i));
            }
        }
    });
    EXPECT_EQ((std::vector<std::string>{"a"}), walk());
    EXPECT_EQ(65u, walk().size());
}

TEST_F(CallbackListTest, ClearDuringAWalkStopsTheRest) {
    add("a", [&] { list.clear(); });
    add("b");
    EXPECT_EQ((std::vector<std::string>{"a"}), walk());
    EXPECT_TRUE(list.empty());
}

TEST_F(CallbackListTest, RemovedInsideANestedWalkIsNotCalledByTheOuterOne) {
    List::Id c = 0;
    std::vector<std::string> inner;
    bool nested = false;
    add("a", [&] {
        // The inner walk calls a again, so the flag stops endless nesting.
        if (!nested) {
            nested = true;
            list.remove(c);
            list.call(inner);
        }
    });
    add("b");
    c = add("c");
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), walk());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), inner);
}

TEST_F(CallbackListTest, RemoveOwnerDropsEveryEntryOfThatOwner) {
    int one = 0, two = 0;
    add("a", {}, &one);
    add("b", {}, &two);
    add("c", {}, &one);
    EXPECT_EQ(2, list.removeOwner(&one));
    EXPECT_EQ((std::vector<std::string>{"b"}), walk());
    EXPECT_FALSE(list.remove(12345));
}

TEST_F(CallbackListTest, WalkStopsWhenTheVisitorSaysSo) {
    add("a");
    add("b");
    int visited = 0;
    // Returning true continues the walk; 1 < 1 is false, so it ends at the first entry.
    list.walk([&](const List::Function&) { return ++visited < 1; });
    EXPECT_EQ(1, visited);
}

}  // namespace
