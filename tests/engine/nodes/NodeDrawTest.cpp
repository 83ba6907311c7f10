/*
 * Builds small scenes of progress timers, clipping, nine-slice sprites and motion streaks, and
 * checks them by the colours at chosen points. A node is added to the fixture's scene, a frame is
 * taken as a picture and single points are compared; a property changed later shows only in a
 * frame taken after it. Points are in scene coordinates with y running up, and the nodes placed at
 * (100, 100) have their lower left corner there. The streak also depends on time, so its test
 * counts points after steps of known length.
 */
#include "engine/nodes/ClipNode.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/render/LayerColor.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

// The nodes beyond sprites and labels, drawn headless and checked pixel by
// pixel, and the motion streak's trail stepped frame by frame.
namespace {

using namespace eng;
using testpic::at;
using testpic::kBlack;
using testpic::kBlue;
using testpic::kRed;
using testpic::kWhite;

using NodeDrawTest = UiFixture;

TEST_F(NodeDrawTest, RadialProgressAtAQuarterDrawsTheTopRightQuarter) {
    ProgressTimer* timer = ProgressTimer::create(plain("white", 100, 100, kWhite));
    ASSERT_NE(timer, nullptr);
    timer->setPosition(100, 100);
    timer->setPercentage(25);
    scene->addChild(timer);
    auto shot = frame();
    // Centre (150, 150): clockwise from twelve o'clock to three.
    EXPECT_EQ(at(*shot, {175, 175}), kWhite);
    // This point and the next lie just inside the quarter's two straight edges, so a sweep that
    // started late or stopped early would miss one of them.
    EXPECT_EQ(at(*shot, {195, 155}), kWhite);
    EXPECT_EQ(at(*shot, {155, 195}), kWhite);
    EXPECT_EQ(at(*shot, {125, 175}), kBlack) << "top left";
    EXPECT_EQ(at(*shot, {175, 125}), kBlack) << "bottom right";
    EXPECT_EQ(at(*shot, {125, 125}), kBlack) << "bottom left";

    timer->setReverseDirection(true);
    shot = frame();
    EXPECT_EQ(at(*shot, {125, 175}), kWhite) << "reversed: twelve o'clock to nine";
    EXPECT_EQ(at(*shot, {175, 175}), kBlack);
}

TEST_F(NodeDrawTest, BarProgressGrowsFromItsMidpoint) {
    ProgressTimer* timer = ProgressTimer::create(plain("white", 100, 20, kWhite));
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    // The bar grows in width only, from the left edge: 40 % of 100 points covers x 100 to 140.
    // Reversed below, it covers 160 to 200.
    timer->setPercentage(40);
    timer->setPosition(100, 100);
    scene->addChild(timer);
    auto shot = frame();
    EXPECT_EQ(at(*shot, {105, 110}), kWhite);
    EXPECT_EQ(at(*shot, {135, 110}), kWhite);
    EXPECT_EQ(at(*shot, {145, 110}), kBlack) << "beyond 40 % of the width";

    timer->setReverseDirection(true);
    shot = frame();
    EXPECT_EQ(at(*shot, {195, 110}), kWhite) << "reversed: from the right edge";
    EXPECT_EQ(at(*shot, {105, 110}), kBlack);
}

TEST_F(NodeDrawTest, ClipNodeShowsChildrenInsideOrOutsideItsStencil) {
    Node* stencil = Node::create();
    // The stencil's box, 100 to 200 on both axes, is what clips. The red layer fills the surface,
    // so black can only mean clipped away.
    stencil->setContentSize({100, 100});
    stencil->setPosition(100, 100);
    ClipNode* clip = ClipNode::create(stencil);
    clip->addChild(LayerColor::create(kRed, kSurface));
    scene->addChild(clip);

    auto shot = frame();
    EXPECT_EQ(at(*shot, {150, 150}), kRed);
    EXPECT_EQ(at(*shot, {50, 150}), kBlack);
    EXPECT_TRUE(clip->showsPoint({150, 150}));

    clip->setInverted(true);
    shot = frame();
    EXPECT_EQ(at(*shot, {150, 150}), kBlack);
    // The outside surrounds the box, so one point is checked on each of its four sides.
    for (Vec2 outside : {Vec2{50, 150}, Vec2{250, 150}, Vec2{150, 50}, Vec2{150, 250}}) {
        EXPECT_EQ(at(*shot, outside), kRed) << outside.x << ", " << outside.y;
    }
    EXPECT_FALSE(clip->showsPoint({150, 150}));
}

TEST_F(NodeDrawTest, NineSliceSpriteFlipsAndShrinksItsCapsWhenTooSmall) {
    auto image = Image::create(30, 30, kBlue);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 10; ++x) {
            image->setPixel(x, y, kRed);  // the left cap only
        }
    }
    NineSliceSprite* sprite = NineSliceSprite::create(picture("left", *image));
    sprite->setCapInsets({10, 10, 10, 10});
    // The sprite spans x 100 to 300 and each cap takes 10 points, so the flipped red cap lies at
    // 290 to 300.
    sprite->setPreferredSize({200, 40});
    sprite->setFlippedX(true);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    auto shot = frame();
    EXPECT_EQ(at(*shot, {295, 120}), kRed) << "the left cap drawn on the right";
    EXPECT_EQ(at(*shot, {105, 120}), kBlue);

    sprite->setFlippedX(false);
    sprite->setPreferredSize({10, 40});  // half the caps' 20 points
    shot = frame();
    // Both caps are halved to 5 points: red from 100 to 105, blue from 105 to 110.
    EXPECT_EQ(at(*shot, {102, 120}), kRed);
    EXPECT_EQ(at(*shot, {108, 120}), kBlue);
}

TEST_F(NodeDrawTest, MotionStreakRecordsMovesAndForgetsPointsOlderThanItsFade) {
    MotionStreak* streak = MotionStreak::create(0.5f, 10, 8, {255, 255, 255});
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    step(0.1f);
    EXPECT_EQ(streak->pointCount(), 1);
    streak->setPosition(5, 0);
    step(0.1f);
    EXPECT_EQ(streak->pointCount(), 1) << "shorter than the minimum segment";
    for (int i = 1; i <= 3; ++i) {
        streak->setPosition(100.0f * static_cast<float>(i), 150);
        step(0.1f);
    }
    EXPECT_EQ(streak->pointCount(), 4);
    auto shot = frame();
    // Between the two newest points the trail is nearly opaque; 20 points off it nothing is drawn.
    EXPECT_GT(at(*shot, {250, 150}).r, 200) << "the trail between the last two points";
    EXPECT_EQ(at(*shot, {250, 170}), kBlack);
    EXPECT_LT(at(*shot, {150, 150}).r, at(*shot, {250, 150}).r) << "older parts are fainter";
    // By the steps so far, the points were recorded at about 0.1, 0.3, 0.4 and 0.5 seconds. At
    // 0.85 their ages are 0.75, 0.55, 0.45 and 0.35, so only the last two are within the fade of
    // 0.5.
    step(0.35f);
    EXPECT_EQ(streak->pointCount(), 2) << "the first two points are older than half a second";
    step(1);
    EXPECT_EQ(streak->pointCount(), 1) << "standing still: only where it is now";
}

}  // namespace
