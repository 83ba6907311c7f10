#include "ui/GxSingleton.h"

#include <gtest/gtest.h>

namespace {

struct Polymorphic {
    virtual ~Polymorphic() = default;
    int tag = 7;
};

// Derives from a polymorphic base first, as the screens (nodes) do, so the
// singleton part sits at an offset inside the object.
class Manager : public Polymorphic, public GxSingleton<Manager> {
public:
    static inline int s_created = 0;
    Manager() { ++s_created; }
};

TEST(GxSingletonTest, InstanceCreatesOnceAndReturnsTheSameObject) {
    ASSERT_EQ(Manager::Existing(), nullptr);
    int before = Manager::s_created;
    Manager* first = Manager::Instance();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(Manager::s_created, before + 1);
    EXPECT_EQ(first->tag, 7);
    delete first;
    EXPECT_EQ(Manager::Existing(), nullptr) << "the destructor clears the registration";
}

TEST(GxSingletonTest, ExplicitConstructionRegistersThatInstance) {
    auto* made = new Manager();
    EXPECT_EQ(Manager::Existing(), made);
    EXPECT_EQ(Manager::Instance(), made) << "Instance() must not make a second one";
    delete made;
    EXPECT_EQ(Manager::Existing(), nullptr);
}

}  // namespace
