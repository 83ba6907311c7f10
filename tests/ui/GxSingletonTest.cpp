/*
 * Checks the life of singletons that register themselves when constructed and unregister when
 * destroyed. Two small classes stand for the plain and the reference-counted kind, and their
 * destructors write their names to a shared list from which the tests read the order of
 * destruction. A reset gives up only what the registry owns, so an object made with new or
 * retained elsewhere survives it.
 */
#include "ui/GxSingleton.h"

#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& destroyed() {
    static std::vector<std::string> names;
    return names;
}

struct Polymorphic {
    virtual ~Polymorphic() = default;
    int tag = 7;
};

// Derives from a polymorphic base first, as the screens (nodes) do, so the
// singleton part sits at an offset inside the object.
class Manager : public Polymorphic, public GxSingleton<Manager> {
public:
    // Counts over the whole run and is not cleared between tests, so a test compares it with the
    // value it read before.
    static inline int s_created = 0;
    Manager() { ++s_created; }
    ~Manager() override { destroyed().push_back("Manager"); }
};

// A reference-counted singleton, as the widget manager and the screens are;
// it reaches the manager when built, so the manager is older.
class Screen : public eng::Ref, public GxSingleton<Screen> {
public:
    Screen() { Manager::Instance(); }
    ~Screen() override { destroyed().push_back("Screen"); }
};

class GxSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because it may run destructors, which add names to the list;
        // clearing afterwards leaves it empty for the test.
        GxSingletons::resetAll();
        destroyed().clear();
    }
    void TearDown() override { GxSingletons::resetAll(); }
};

TEST_F(GxSingletonTest, InstanceCreatesOnceAndReturnsTheSameObject) {
    ASSERT_EQ(Manager::Existing(), nullptr);
    int before = Manager::s_created;
    Manager* first = Manager::Instance();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(Manager::s_created, before + 1);
    EXPECT_EQ(first->tag, 7);
    delete first;
    EXPECT_EQ(Manager::Existing(), nullptr) << "the destructor clears the registration";
    EXPECT_EQ(GxSingletons::ownedCount(), 0) << "nothing left to reset: no second delete";
}

TEST_F(GxSingletonTest, ExplicitConstructionRegistersThatInstanceWithoutHandingItOver) {
    auto* made = new Manager();
    EXPECT_EQ(Manager::Existing(), made);
    EXPECT_EQ(Manager::Instance(), made) << "Instance() must not make a second one";
    GxSingletons::resetAll();
    EXPECT_TRUE(destroyed().empty()) << "its maker owns it";
    delete made;
    EXPECT_EQ(Manager::Existing(), nullptr);
}

TEST_F(GxSingletonTest, ResetAllGoesNewestFirstAndTheNextInstanceIsFresh) {
    Screen* screen = Screen::Instance();
    // Asking for the screen alone gives two owned objects, since its constructor asks for the
    // manager.
    ASSERT_EQ(GxSingletons::ownedCount(), 2);
    EXPECT_EQ(screen->getReferenceCount(), 1) << "the singleton holds the creator's one reference";
    GxSingletons::resetAll();
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"Screen", "Manager"}));
    EXPECT_EQ(Screen::Existing(), nullptr);
    EXPECT_EQ(Manager::Existing(), nullptr);
    EXPECT_NE(Manager::Instance(), nullptr);
}

TEST_F(GxSingletonTest, ResetGivesUpOnlyTheSingletonsReferenceOfANode) {
    Screen* screen = Screen::Instance();
    // The count goes from 1 to 2 here. The reset takes it back to 1, and the release below to 0,
    // which destroys the screen.
    screen->retain();  // a parent holds it too
    Screen::Reset();
    EXPECT_TRUE(destroyed().empty());
    EXPECT_EQ(Screen::Existing(), screen) << "registered while it lives";
    screen->release();
    EXPECT_EQ(destroyed(), std::vector<std::string>{"Screen"});
    EXPECT_EQ(Screen::Existing(), nullptr);
    Screen::Reset();
    EXPECT_EQ(destroyed().size(), 1u) << "a second reset has nothing to give up";
}

}  // namespace
