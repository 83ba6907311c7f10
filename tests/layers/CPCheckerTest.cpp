/*
 * Drives a waiting overlay through its start, stop and time-out paths and checks that each way of
 * ending leaves the same hidden state. The fixture puts one overlay into the scene, the tests move
 * time on with step and advance, and a shared helper checks everything that must be off when
 * nothing runs. Further tests tap through to a button underneath and count pixels in a screenshot.
 */
#include "layers/CPChecker.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/LayersFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CPCheckerTest : public LayersFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because scene is used a few lines further down.
        LayersFixture::SetUp();
        checker = CPChecker::create();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null overlay.
        ASSERT_NE(checker, nullptr);
        // The order of 100 keeps the overlay in front of nodes that tests add later with the
        // default order, which the touch and screenshot tests depend on.
        scene->addChild(checker, 100);
    }

    // Hidden, not running, not touchable, no text, no time-out pending.
    void expectStopped(const char* after) {
        // These are EXPECT checks, so one call reports each part that is still on, and the text
        // passed in tells at which moment.
        EXPECT_FALSE(checker->isVisible()) << after;
        EXPECT_FALSE(checker->isChecking()) << after;
        EXPECT_FALSE(checker->spinner()->isVisible()) << after;
        EXPECT_FALSE(checker->isTouchEnabled()) << after;
        EXPECT_EQ(checker->label()->getString(), "") << after;
        // The timer is looked up by its name. If the overlay scheduled it under another name, this
        // check would pass without testing anything.
        EXPECT_FALSE(checker->isScheduled("CPChecker::endCheck")) << after;
    }

    CPChecker* checker = nullptr;  // owned by the scene
};

TEST_F(CPCheckerTest, IsBuiltHiddenWithItsElementsInPlace) {
    expectStopped("after create");
    EXPECT_EQ(checker->spinner()->getNumberOfRunningActions(), 1) << "entering the scene starts the spinner";
    eng::Text* label = checker->label();
    EXPECT_EQ(label->getPosition(), eng::Vec2(640, 268));
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getTextColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(label->getOutlineWidth(), 3);
    EXPECT_EQ(label->getOutlineColor(), eng::Color4B(0, 0, 0, 255));
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), eng::Vec2(2, -2));
    EXPECT_EQ(label->getShadowColor(), eng::Color4B(0, 0, 0, 255));
    EXPECT_EQ(checker->spinner()->getPosition(), eng::Vec2(640, 320));
    EXPECT_EQ(checker->spinner()->getScaleX(), 2.0f);
}

TEST_F(CPCheckerTest, StartShowsTheSpinnerTurningTwelveStepsASecond) {
    checker->start("wait");
    EXPECT_TRUE(checker->isVisible());
    EXPECT_TRUE(checker->isChecking());
    EXPECT_TRUE(checker->isTouchEnabled());
    EXPECT_EQ(checker->label()->getString(), "wait");
    // At 0.05 s the first 0.1 s step isn't due yet; the next call brings the total to 0.11 s,
    // which gives exactly one turn of 30 degrees.
    step(0.05f);
    EXPECT_EQ(checker->spinner()->getRotation(), 0) << "no step before 0.1 s";
    step(0.06f);
    EXPECT_EQ(checker->spinner()->getRotation(), 30);
    // Ten more calls bring the total to 1.11 s, about eleven steps or 330 degrees. The checks ask
    // only for a multiple of 30 and at least 300, so rounding in the summed time can't fail them.
    for (int i = 0; i < 10; ++i) {
        step(0.1f);
    }
    EXPECT_EQ(std::fmod(checker->spinner()->getRotation(), 30.0f), 0) << "whole steps of 30 degrees";
    EXPECT_GE(checker->spinner()->getRotation(), 300);
}

TEST_F(CPCheckerTest, TextOnlyRestartKeepsTheFirstTimeOut) {
    checker->start("first");
    advance(2);
    // Replaces the text but leaves the running timer alone. Had it been armed again, the overlay
    // would last until 8 s and the check at 6.25 s would fail.
    checker->start("second");
    EXPECT_EQ(checker->label()->getString(), "second");
    advance(3.75f);  // 5.75 s after the first start
    EXPECT_TRUE(checker->isChecking());
    advance(0.5f);  // 6.25 s
    expectStopped("6 s after the first start");
}

TEST_F(CPCheckerTest, EveryStartFormTimesOutAsItSays) {
    checker->start(1.5f);
    EXPECT_EQ(checker->label()->getString(), "");
    // The checks keep 0.25 s away from the limit on both sides: 1.25 s and 1.75 s for a limit of
    // 1.5 s, and likewise 5.75 s and 6.25 s for the default of 6 s.
    advance(1.25f);
    EXPECT_TRUE(checker->isChecking());
    advance(0.5f);
    expectStopped("after start(1.5)");
    // Each form starts only after the previous run has ended, since a start during a run may keep
    // the older time-out.
    checker->start(2.0f, "two");
    advance(2.25f);
    expectStopped("after start(2, text)");
    checker->start();
    advance(5.75f);
    EXPECT_TRUE(checker->isChecking()) << "start() waits 6 s";
    advance(0.5f);
    expectStopped("after start()");
}

TEST_F(CPCheckerTest, StopWhileHiddenOnlyClearsTheText) {
    // Written straight to the label, bypassing start, so that stop has something to clear although
    // nothing runs.
    checker->label()->setString("left over");
    checker->stop();
    expectStopped("stop while hidden");
}

struct EndCase {
    const char* name;
    bool byTimeOut;
};

// The parameter comes in through WithParamInterface because the base fixture is also used by plain
// TEST_F tests.
class CPCheckerEndTest : public CPCheckerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CPCheckerEndTest, LeavesTheSameHiddenState) {
    checker->start(3.0f, "busy");
    advance(1);
    if (GetParam().byTimeOut) {
        // Together with the first second this makes 3.25 s, just past the limit of 3 s.
        advance(2.25f);
    } else {
        checker->stop();
    }
    expectStopped(GetParam().name);
    // Not part of expectStopped, because a freshly added overlay is hidden too but has one running
    // action.
    EXPECT_EQ(checker->spinner()->getNumberOfRunningActions(), 0) << "the spinner stands still";
    // After an early stop this wait runs past the original 3 s limit, so a timer left behind would
    // show itself.
    advance(5);
    expectStopped("and it stays so");
}

INSTANTIATE_TEST_SUITE_P(Ends, CPCheckerEndTest,
                         ::testing::Values(EndCase{"Stop", false}, EndCase{"TimeOut", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CPCheckerTest, BlocksTouchesBelowExactlyWhileRunning) {
    int presses = 0;
    eng::Button* below = eng::Button::create("NewUI/NewUI/public/btn_ok_normal.png");
    // With the anchor in the middle, the position is the button's centre, which is where the taps
    // go.
    below->setAnchorPoint({0.5f, 0.5f});
    below->setPosition(640, 360);
    below->addClickEventListener([&](eng::Widget*) { ++presses; });
    scene->addChild(below);
    tap({640, 360});
    EXPECT_EQ(presses, 1) << "not running: the button below takes the touch";
    checker->start(2.0f, "");
    tap({640, 360});
    tap({545, 330});
    EXPECT_EQ(presses, 1) << "running: every touch is swallowed";
    checker->stop();
    tap({640, 360});
    EXPECT_EQ(presses, 2) << "stopped";
    checker->start(2.0f, "");
    tap({640, 360});
    advance(2.25f);
    tap({640, 360});
    EXPECT_EQ(presses, 3) << "timed out";
}

TEST_F(CPCheckerTest, LeavingTheSceneStopsIt) {
    // The scene holds the overlay's reference, so without this one removeFromParent could destroy
    // it before its state is read. The release at the end balances it.
    checker->retain();
    checker->start("leaving");
    checker->removeFromParent();
    expectStopped("after leaving the scene");
    checker->release();
}

TEST_F(CPCheckerTest, ScreenshotShowsSpinnerAndTextWhereTheyBelong) {
    // All channels of this colour stay below the threshold of 100 used for lit pixels, so the
    // screen itself is never counted as ink.
    addScreen({60, 60, 70, 255});
    checker->start("Connecting");
    step(0.05f);
    auto shot = screenshot("waiting_overlay");
    ASSERT_NE(shot, nullptr);
    // The spinner's white strokes: centred on (640, 320), inside its 80 x 80 square.
    // The spinner's strokes, lighter than the screen, fading round the circle:
    // around (640, 320), inside its 80 x 80 square.
    auto lit = [](eng::Color4B c) { return c.r > 100; };
    // Rectangles are x, y, width and height with y growing upwards, so the spinner's square runs
    // from (600, 280) to (680, 360).
    const int spinnerInk = countPixels(*shot, {600, 280, 80, 80}, lit);
    EXPECT_GT(spinnerInk, 400);
    // The strokes fade round the circle, so the halves are unequal; a quarter of the ink in each
    // half still rules out a shifted or cut-off spinner.
    EXPECT_GT(countPixels(*shot, {600, 320, 80, 40}, lit), spinnerInk / 4) << "above the centre";
    EXPECT_GT(countPixels(*shot, {600, 280, 80, 40}, lit), spinnerInk / 4) << "below the centre";
    EXPECT_GT(countPixels(*shot, {600, 280, 40, 80}, lit), spinnerInk / 4) << "left of the centre";
    EXPECT_GT(countPixels(*shot, {640, 280, 40, 80}, lit), spinnerInk / 4) << "right of the centre";
    EXPECT_EQ(countPixels(*shot, {630, 310, 20, 20}, lit), 0) << "the hub is empty";
    // Both areas start at 284, not 280, to stay clear of the text, whose line ends at 254 + 28 =
    // 282. Equal counts mean that the wider area adds no lit pixel.
    EXPECT_EQ(countPixels(*shot, {540, 284, 200, 120}, lit), countPixels(*shot, {600, 284, 80, 76}, lit))
        << "nothing of it outside its square";
    // The text: white glyphs with black edges on the line centred at (640, 268).
    const eng::Rect line{560, 254, 160, 28};
    EXPECT_GT(countPixels(*shot, line, white), 40);
    // The limit of 20 lies well below the screen's 60, so only the black edges count.
    EXPECT_GT(countPixels(*shot, line, [](eng::Color4B c) { return c.r < 20 && c.g < 20 && c.b < 20; }), 40)
        << "outline and shadow";
    EXPECT_EQ(countPixels(*shot, {0, 0, 1280, 240}, white), 0) << "nothing below the text line";
    EXPECT_EQ(countPixels(*shot, {0, 370, 1280, 350}, white), 0) << "nothing above the spinner";
    EXPECT_EQ(at(*shot, 100, 600), eng::Color4B(60, 60, 70, 255)) << "the screen below shows through";
}

}  // namespace
