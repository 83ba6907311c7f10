/*
 * Checks the geometry helpers: stepping a value or point towards a target, angles between points,
 * turning a point about another, and node scale, offset, hit and visibility tests. The first tests
 * are plain arithmetic and need no engine state. The node tests share a parent and child built
 * afresh in SetUp(), and change the scale, rotation or parent position to see which of them enters
 * the result. Angles count clockwise while y grows upwards, so a positive turn takes +x towards
 * -y.
 */
#include "ui/UtilityGeometry.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MoveToTest, PointStepsTowardsTheTarget) {
    eng::Vec2 out;
    // The return value says whether the target was reached, and the new position comes back
    // through out. Here 4 of the 10 units are covered.
    EXPECT_FALSE(utility::MoveTo({0, 0}, {10, 0}, out, 4));
    EXPECT_FLOAT_EQ(out.x, 4);
    EXPECT_FLOAT_EQ(out.y, 0);

    EXPECT_FALSE(utility::MoveTo({0, 0}, {3, 4}, out, 1)) << "distance 5, one fifth of the way";
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.y, 0.8f);
}

TEST(MoveToTest, PointArrivesWhenTheStepCoversTheRestOrItIsClose) {
    eng::Vec2 out;
    EXPECT_TRUE(utility::MoveTo({0, 0}, {3, 4}, out, 5)) << "step equals the distance";
    EXPECT_EQ(out, eng::Vec2(3, 4));
    // A step of 7 over a distance of 5 does not overshoot: out is the target itself.
    EXPECT_TRUE(utility::MoveTo({0, 0}, {3, 4}, out, 7));
    EXPECT_EQ(out, eng::Vec2(3, 4));
    EXPECT_TRUE(utility::MoveTo({1, 1}, {1.00005f, 1}, out, 0)) << "within 0.0001 even with no step";
    EXPECT_EQ(out, eng::Vec2(1.00005f, 1));
    // out still holds the target from the call before, so this also shows that a zero step writes
    // the start point into it.
    EXPECT_FALSE(utility::MoveTo({1, 1}, {1.001f, 1}, out, 0)) << "outside 0.0001 a zero step stays";
    EXPECT_EQ(out, eng::Vec2(1, 1));
}

TEST(MoveToTest, FloatUsesItsOwnThreshold) {
    float out = 0;
    EXPECT_TRUE(utility::MoveTo(2.0f, 2.0005f, out, 0)) << "within 0.001";
    EXPECT_FLOAT_EQ(out, 2.0005f);
    EXPECT_FALSE(utility::MoveTo(2.0f, 2.002f, out, 0));
    EXPECT_FLOAT_EQ(out, 2.0f);
    // The step is given as a positive amount and the direction comes from the two values: 10 - 3 =
    // 7.
    EXPECT_FALSE(utility::MoveTo(10.0f, 0.0f, out, 3));
    EXPECT_FLOAT_EQ(out, 7.0f) << "moves down as well as up";
    EXPECT_TRUE(utility::MoveTo(10.0f, 0.0f, out, 10));
    EXPECT_FLOAT_EQ(out, 0.0f);
}

// The expected values divide by 3.14 just as the function does, so a quarter turn reads as about
// 90.05 and not 90. Expecting the round number would fail.
TEST(RotationTest, ClockwiseDegreesWithTheTableConstant) {
    EXPECT_FLOAT_EQ(utility::getRotation({0, 0}, {1, 0}), 0.0f);
    // up on screen (y grows) is a counter-clockwise turn: negative
    EXPECT_FLOAT_EQ(utility::getRotation({5, 5}, {5, 9}), float(-M_PI / 2 * 180 / 3.14));
    EXPECT_FLOAT_EQ(utility::getRotation({0, 0}, {0, -1}), float(M_PI / 2 * 180 / 3.14));
    EXPECT_FLOAT_EQ(utility::getRotation({0, 0}, {-1, -1}), float(3 * M_PI / 4 * 180 / 3.14));
}

TEST(AnglePosTest, TurnsAboutTheOriginPoint) {
    // The offset from the origin point is (2, 0). Turned a quarter clockwise it becomes (0, -2),
    // which added to (1, 1) gives (1, -1).
    eng::Vec2 p = utility::getAnglePos({1, 1}, {3, 1}, float(M_PI / 2));
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5) << "a positive angle turns clockwise";
    p = utility::getAnglePos({0, 0}, {0, 2}, float(-M_PI / 2));
    EXPECT_NEAR(p.x, -2, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    p = utility::getAnglePos({0, 0}, {3, 4}, 0);
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    // With both points equal there is no offset to turn, so the angle has no effect.
    EXPECT_EQ(utility::getAnglePos({2, 2}, {2, 2}, 1.0f), eng::Vec2(2, 2));
}

TEST(MinMaxTest, Floats) {
    EXPECT_FLOAT_EQ(utility::fAbs(-2.5f), 2.5f);
    EXPECT_FLOAT_EQ(utility::fMin(-1, 2), -1);
    EXPECT_FLOAT_EQ(utility::fMax(-1, 2), 2);
}

// A node of 100 x 50 at (200, 100), anchored at its centre.
class NodeGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent = eng::Node::create();
        m_node = eng::Node::create();
        m_parent->addChild(m_node);
        m_node->setContentSize({100, 50});
        m_node->setAnchorPoint({0.5f, 0.5f});
        m_node->setPosition(200, 100);
    }
    void TearDown() override { eng::Director::instance().purge(); }

    eng::Node* m_parent = nullptr;
    eng::Node* m_node = nullptr;
};

TEST_F(NodeGeometryTest, ScaleBySizeCoversTheSizeAndSkipsAnEmptyAxis) {
    // The scale is the wanted size over the content size: 200 / 100 = 2 and 25 / 50 = 0.5.
    utility::setSpriteScaleBySize(m_node, {200, 25});
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 0.5f);
    // With a content width of 0 the ratio 300 / 0 has no usable value, so just the Y scale is
    // worked out anew: 100 / 50 = 2.
    m_node->setContentSize({0, 50});
    utility::setSpriteScaleBySize(m_node, {300, 100});
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 2) << "no content width: the X scale stays";
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 2);
}

TEST_F(NodeGeometryTest, OffsetFollowsScaleAndRotationButNotPosition) {
    m_node->setScale(2, 3);
    // (10, 10) times the scale (2, 3) is (20, 30). The node's position of (200, 100) does not
    // enter.
    eng::Vec2 offset = utility::getOffectParentPos(m_node, {10, 10});
    EXPECT_NEAR(offset.x, 20, 1e-4);
    EXPECT_NEAR(offset.y, 30, 1e-4);
    // The scale goes back to 1 so that the next check shows the rotation alone.
    m_node->setScale(1, 1);
    m_node->setRotation(90);  // clockwise: +x turns to -y
    offset = utility::getOffectParentPos(m_node, {10, 0});
    EXPECT_NEAR(offset.x, 0, 1e-4);
    EXPECT_NEAR(offset.y, -10, 1e-4);
}

TEST_F(NodeGeometryTest, TouchTestUsesTheContentRectangleInWorldSpace) {
    // The node's centre moves to (1200, 100) in the world, so its rectangle spans x 1150 to 1250
    // and y 75 to 125. (1151, 76) is just inside a corner.
    m_parent->setPosition(1000, 0);
    EXPECT_TRUE(utility::IsSpriteInTouch({1200, 100}, m_node));
    EXPECT_TRUE(utility::IsSpriteInTouch({1151, 76}, m_node));
    EXPECT_FALSE(utility::IsSpriteInTouch({200, 100}, m_node)) << "the parent's offset counts";
    EXPECT_FALSE(utility::IsSpriteInTouch({1260, 100}, m_node));
    // Twice the width about the centre spans x 1100 to 1300, which now takes in 1260.
    m_node->setScale(2);
    EXPECT_TRUE(utility::IsSpriteInTouch({1260, 100}, m_node)) << "the scale counts";
    EXPECT_FALSE(utility::IsSpriteInTouch({0, 0}, nullptr));
}

TEST_F(NodeGeometryTest, AllVisibleNeedsEveryAncestor) {
    EXPECT_TRUE(utility::isAllVisible(m_node));
    // Hiding the parent leaves the child's own flag set, so isVisible() alone cannot tell whether
    // a node is shown.
    m_parent->setVisible(false);
    EXPECT_FALSE(utility::isAllVisible(m_node));
    EXPECT_TRUE(m_node->isVisible());
    EXPECT_FALSE(utility::isAllVisible(nullptr));
}

}  // namespace
