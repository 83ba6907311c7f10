/*
 * Follows a notice bar that slides down from above the screen, holds a message for a given time,
 * slides back and is hidden. Messages arrive by direct call, by script key or through a callback
 * on the user object, and all of them end in the same bar and text widgets, found by name. A
 * message takes 0.5 s down, its own duration, and 0.5 s up.
 */
#include "layers/NoticeMsg.h"

#include "layers/NoticeTopMessageView.h"
#include "plaza/UserInfo.h"
#include "support/LayersFixture.h"

#include <gtest/gtest.h>

namespace {

class NoticeMsgTest : public LayersFixture {
protected:
    void SetUp() override {
        LayersFixture::SetUp();
        // The new object starts with one reference for the fixture, and the scene takes its own
        // when the node is added. TearDown therefore both removes and releases it, before the base
        // takes the scene down.
        notice = new NoticeMsg();
        scene->addChild(notice);
        bar = WidgetFun::getChildWidget(notice, "TopNoticeMsgBack");
        // Stops before the next line would read the height through a null pointer.
        ASSERT_NE(bar, nullptr);
        height = bar->getContentSize().height;
    }
    void TearDown() override {
        notice->removeFromParent();
        notice->release();
        LayersFixture::TearDown();
    }

    // Two values matter to the tests: 0 is the resting place out of sight, -height is fully down.
    float barY() const { return bar->getPosition().y; }
    std::string text() const { return WidgetFun::getText(notice, "TopMsg"); }

    NoticeMsg* notice = nullptr;  // one reference of ours
    eng::Node* bar = nullptr;
    float height = 0;
};

TEST_F(NoticeMsgTest, BarWaitsOutOfSightAboveTheScreen) {
    EXPECT_EQ(NoticeMsg::Existing(), notice);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(height, 64);
    eng::Node* picture = WidgetFun::getChildWidget(notice, "TopNoticeBar");
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(picture->getWorldBoundingBox().minY(), 720) << "nothing of it inside the screen at (0, 0)";
    bar->setPosition(0, -height);
    // The bar's height is 64, so moving it down by 64 has to bring the whole picture below the top
    // edge at y = 720.
    EXPECT_LE(picture->getWorldBoundingBox().maxY(), 720) << "all of it inside at (0, -height)";
}

TEST_F(NoticeMsgTest, SixSecondMessageComesDownStaysAndLeaves) {
    notice->ShowTopMsg("hello", 6);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(text(), "hello");
    advance(0.25f);
    EXPECT_GT(barY(), -height);
    EXPECT_LT(barY(), 0) << "on its way down";
    advance(0.25f);
    EXPECT_FLOAT_EQ(barY(), -height) << "fully down after 0.5 s";
    // The bar holds from 0.5 s to 6.5 s, so this reaches the last moment before it rises.
    advance(6);
    EXPECT_FLOAT_EQ(barY(), -height) << "still down at 6.5 s";
    advance(0.25f);
    EXPECT_GT(barY(), -height) << "rising after 6.5 s";
    EXPECT_TRUE(bar->isVisible());
    advance(0.25f);
    EXPECT_FLOAT_EQ(barY(), 0);
    EXPECT_FALSE(bar->isVisible()) << "hidden at 7 s";
}

TEST_F(NoticeMsgTest, SecondMessageRestartsFromWhereTheBarIs) {
    notice->ShowTopMsg("first", 6);
    advance(1);
    notice->ShowTopMsg("second", 6);
    EXPECT_EQ(text(), "second");
    // The first message would have started to rise 5.5 s after the second call and been hidden at
    // 6 s. A bar still down at 6.5 s shows that the first sequence was dropped.
    advance(6.5f);  // 0.5 + 6 after the second call
    EXPECT_FLOAT_EQ(barY(), -height) << "still down until 0.5 + 6 s after the second call";
    advance(0.25f);
    EXPECT_GT(barY(), -height);
    advance(0.25f);
    EXPECT_FALSE(bar->isVisible()) << "hidden 7 s after the second call";
}

TEST_F(NoticeMsgTest, ScriptMessageWithAnUnknownKeyIsEmpty) {
    notice->ShowTopMsgByScript("NoSuchNoticeKey");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(text(), "");
    // The bar holds from 0.5 s to 3.5 s, so it is still down at 3.25 s; the next 0.75 s end
    // exactly at 4 s, when it is hidden.
    advance(3.25f);
    EXPECT_FLOAT_EQ(barY(), -height) << "three seconds down";
    advance(0.75f);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(NoticeMsgTest, WithoutItsBarNothingHappens) {
    // From here on bar must not be used, as its parent no longer holds it; TearDown touches only
    // notice.
    bar->removeFromParent();
    notice->ShowTopMsg("lost", 3);
    EXPECT_TRUE(log.contains("no TopNoticeMsgBack")) << "logged";
}

TEST_F(NoticeMsgTest, LogonServerMessagesReachTheBar) {
    UserInfo user;
    NoticeTopMessageView::install(user);
    user.onUserMSG("server says hi");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(text(), "server says hi");
}

TEST_F(NoticeMsgTest, ScreenshotShowsTheBarInSightWithItsText) {
    addScreen({40, 110, 70, 255});
    auto before = screenshot("notice_bar_hidden");
    ASSERT_NE(before, nullptr);
    // The screen's green is 110 everywhere, so any other green in the top 70 rows would be a piece
    // of the bar.
    EXPECT_EQ(countPixels(*before, {0, 650, 1280, 70}, [](eng::Color4B c) { return c.g != 110; }), 0)
        << "out of sight: only the screen at the top";

    notice->ShowTopMsg("Room 123456 is full", 3);
    advance(0.5f);
    auto shot = screenshot("notice_bar");
    ASSERT_NE(shot, nullptr);
    // A centred bar 960 wide spans x from 160 to 1120. The sample from 180 to 280 lies inside its
    // left end, clear of the text, and x = 100 lies beside it.
    const eng::Color4B barFill{0x3b, 0x2a, 0x1e, 255};
    // The bar (960 x 60) centred across the top band, its text white in the middle.
    EXPECT_GT(countPixels(*shot, {180, 662, 100, 50}, [&](eng::Color4B c) { return near(c, barFill, 40); }),
              3000);
    EXPECT_GT(countPixels(*shot, {500, 670, 280, 36}, white), 80) << "the text is inked";
    EXPECT_EQ(at(*shot, 100, 690), eng::Color4B(40, 110, 70, 255)) << "the screen beside the bar";
    EXPECT_EQ(at(*shot, 640, 600), eng::Color4B(40, 110, 70, 255)) << "and below it";
}

}  // namespace
