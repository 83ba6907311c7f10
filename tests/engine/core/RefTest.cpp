/*
 * Checks reference counting by hand, without a running frame loop: objects start with one
 * reference owned by the autorelease pool, and the tests call drain() themselves. A flag set by
 * the destructor shows exactly when an object dies.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Node.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

using eng::AutoreleasePool;

// Its init() always fails, which sends finishCreate down its failure path.
class FailingNode : public eng::Node {
public:
    static FailingNode* create(bool* destroyed) {
        auto* node = new FailingNode(destroyed);
        return eng::finishCreate(node, node->init());
    }
    ~FailingNode() override { *m_destroyed = true; }
    bool init() override { return false; }

private:
    explicit FailingNode(bool* destroyed) : m_destroyed(destroyed) {}
    bool* m_destroyed;
};

TEST(RefTest, CreatedObjectLivesUntilThePoolDrains) {
    bool destroyed = false;
    ProbeNode* node = ProbeNode::create(&destroyed);
    EXPECT_EQ(node->getReferenceCount(), 1);
    EXPECT_TRUE(AutoreleasePool::instance().contains(node));
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(destroyed);
}

// Creation and retain() make two references; the drain takes one and the final release() the
// other.
TEST(RefTest, RetainedObjectSurvivesTheDrainAndDiesOnItsLastRelease) {
    bool destroyed = false;
    ProbeNode* node = ProbeNode::create(&destroyed);
    node->retain();
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(node->getReferenceCount(), 1);
    node->release();
    EXPECT_TRUE(destroyed);
}

// The pool holds the same node twice, so the drain must release it twice.
TEST(RefTest, EachAutoreleaseStandsForOneReference) {
    bool destroyed = false;
    ProbeNode* node = ProbeNode::create(&destroyed);
    node->retain();
    node->autorelease();
    EXPECT_EQ(AutoreleasePool::instance().size(), 2);
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(destroyed);
}

// Hands a reference to another object back to the pool when it dies.
class Handover : public eng::Ref {
public:
    // Takes no reference itself; the caller must have retained the object beforehand.
    explicit Handover(eng::Ref* other) : m_other(other) {}
    ~Handover() override { m_other->autorelease(); }

private:
    eng::Ref* m_other;
};

// The drain brings node from 2 to 1 and destroys the Handover, whose destructor adds node to the
// pool again. The drain has to pick up that new entry as well.
TEST(RefTest, ObjectsAutoreleasedDuringTheDrainGoInTheSameDrain) {
    bool destroyed = false;
    ProbeNode* node = ProbeNode::create(&destroyed);
    node->retain();  // the reference Handover gives back
    (new Handover(node))->autorelease();
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0);
}

// The object is gone before create() returns, with no drain needed and no pool entry left.
TEST(RefTest, FailedInitReleasesAtOnceAndReturnsNull) {
    bool destroyed = false;
    EXPECT_EQ(FailingNode::create(&destroyed), nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0);
}

}  // namespace
