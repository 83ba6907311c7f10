/*
 * Drives an application through a host without a window: launching, stepping frames, sending
 * input, going to the background and capturing the screen. A recording application notes its
 * callbacks in order and moves one red square, so elapsed time can be read from the square's
 * position and drawn output from its pixels. The fixture's tests launch first and then step the
 * frames themselves, so time passes only as far as they ask. The current host, the Director, the
 * settings and the file paths are shared by the whole process, so the fixture destroys its host
 * and resets the file paths after each test.
 */
#include "engine/platform/HeadlessHost.h"

#include "engine/core/Director.h"
#include "engine/core/KeyboardListener.h"
#include "engine/core/Node.h"
#include "engine/core/TextInputListener.h"
#include "engine/core/TouchListener.h"
#include "engine/core/TransformActions.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Director;
using eng::HeadlessHost;
using eng::HostEvent;

// An application that records its callbacks and runs a scene of one red
// square moving right by 100 points in one second.
class RecordingApp : public eng::Application {
public:
    // The design size equals the window size, so one point is one pixel and a scene x can be used
    // directly as a picture column.
    eng::WindowConfig windowConfig() const override { return {"test", {200, 100}, {200, 100}}; }
    bool didFinishLaunching() override {
        calls.push_back("launch");
        if (!launchSucceeds) {
            return false;
        }
        eng::Node* scene = eng::Node::create();
        mover = eng::LayerColor::create({255, 0, 0, 255}, {10, 10});
        mover->runAction(eng::MoveBy::create(1, {100, 0}));
        scene->addChild(mover);
        Director::instance().runScene(scene);
        return true;
    }
    void didEnterBackground() override {
        calls.push_back("background");
        // The base version still runs, so recording adds to the usual handling instead of
        // replacing it.
        eng::Application::didEnterBackground();
    }
    void willEnterForeground() override {
        calls.push_back("foreground");
        eng::Application::willEnterForeground();
    }

    bool launchSucceeds = true;
    std::vector<std::string> calls;
    eng::Node* mover = nullptr;  // owned by the scene
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the host is made, so files written during the test land in its own temporary
        // directory.
        eng::FileUtils::instance().setWritableDir(data.path());
        host = HeadlessHost::create(app);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        // The host goes first, while the application it was created with and the file paths are
        // still in place.
        host.reset();
        eng::FileUtils::instance().reset();
    }

    static HostEvent event(HostEvent::Kind kind) {
        HostEvent e;
        e.kind = kind;
        return e;
    }
    static HostEvent touch(HostEvent::Kind kind, int id, eng::Vec2 point) {
        HostEvent e = event(kind);
        e.touchId = id;
        e.point = point;
        return e;
    }

    TempDir data;
    RecordingApp app;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(HeadlessHostTest, LaunchSetsTheSizesAndSteppedFramesMoveTheScene) {
    ASSERT_TRUE(host->launch());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch"}));
    EXPECT_EQ(Director::instance().getDesignSize(), (eng::Size{200, 100}));
    EXPECT_EQ(eng::Host::current(), host.get());

    // Without a given length a step lasts 1/60 second: 30 frames make half of the one-second move,
    // hence x 50. The next 30, with that length spelled out, reach 100.
    EXPECT_EQ(host->step(30), 30);
    EXPECT_NEAR(app.mover->getPositionX(), 50, 0.01);
    EXPECT_EQ(host->step(30, 1.0f / 60), 30);
    EXPECT_NEAR(app.mover->getPositionX(), 100, 0.01);
    EXPECT_EQ(host->frameCount(), 60);

    auto frame = host->renderer().readPixels();
    ASSERT_NE(frame, nullptr);
    // Picture rows count from the top, so the square standing on the bottom edge fills rows 90 to
    // 99 of 100.
    EXPECT_EQ(frame->pixel(105, 95), (eng::Color4B{255, 0, 0, 255}))
        << "the square at x 100..110, bottom rows";
    EXPECT_EQ(frame->pixel(5, 95).r, 0) << "no longer at the start";
}

TEST_F(HeadlessHostTest, RefusedLaunchIsReported) {
    app.launchSucceeds = false;
    LogLines log;
    EXPECT_FALSE(host->launch());
    EXPECT_TRUE(log.contains("did not launch"));
}

TEST_F(HeadlessHostTest, EndingTheDirectorStopsTheSteps) {
    ASSERT_TRUE(host->launch());
    // The end comes after about six frames of 1/60 second, and step returns the frames really run
    // rather than the number asked for.
    app.mover->scheduleOnce([](float) { Director::instance().end(); }, "end", 0.1f);
    EXPECT_LT(host->step(100), 100);
    EXPECT_EQ(host->step(5), 0) << "an ended loop runs no more frames";
}

TEST_F(HeadlessHostTest, BackgroundStopsDrawingButNotTheSceneAndFlushesSettings) {
    ASSERT_TRUE(host->launch());
    host->step(1);
    eng::SettingsStore::instance().setString("Account", "player-1");
    host->enterBackground();
    host->enterBackground();
    EXPECT_TRUE(host->isInBackground());
    EXPECT_TRUE(Director::instance().isAnimationPaused());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background"})) << "entered once";
    {
        // A second store on the same path reads the file, not the running store's memory, so the
        // value is found only if going to the background wrote it.
        eng::SettingsStore reopened(eng::SettingsStore::instance().path());
        EXPECT_EQ(reopened.getString("Account"), "player-1") << "flushed when going to the background";
    }

    bool captured = false;
    host->captureScreen("away.png", [&](bool ok, const std::string&) { captured = ok; });
    host->step(30);
    // One frame before and 30 in the background make 31/60 second, or about 51.7 points, which the
    // tolerance of 2 allows for.
    EXPECT_NEAR(app.mover->getPositionX(), 50, 2) << "actions go on in the background";
    EXPECT_FALSE(captured) << "no frame is drawn in the background";

    host->enterForeground();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    EXPECT_FALSE(Director::instance().isAnimationPaused());
    // The capture asked for in the background is still pending, and the next drawn frame answers
    // it.
    host->step(1);
    EXPECT_TRUE(captured);
    host->enterForeground();
    EXPECT_EQ(app.calls.size(), 3u) << "a foreground while in the foreground is ignored";
}

TEST_F(HeadlessHostTest, CaptureNamesGoIntoTheWritableDirectory) {
    ASSERT_TRUE(host->launch());
    std::vector<std::pair<bool, std::string>> reports;
    auto record = [&](bool ok, const std::string& path) { reports.emplace_back(ok, path); };
    // This request waits for a frame, while the next one is refused before captureScreen returns.
    // The reports therefore arrive in the opposite order: reports[0] is the refusal and reports[1]
    // the picture.
    eng::Host::captureCurrentScreen("screenshot.png", record);
    host->captureScreen("../escape.png", record);
    ASSERT_EQ(reports.size(), 1u) << "a refused name is reported at once";
    EXPECT_FALSE(reports[0].first);
    host->step(1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].first);
    EXPECT_EQ(reports[1].second, data / "screenshot.png");
    auto written = eng::Image::fromFile(data / "screenshot.png");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->width(), 200);
}

TEST_F(HeadlessHostTest, TouchesKeysAndTextReachTheListeners) {
    ASSERT_TRUE(host->launch());
    std::vector<std::string> seen;
    auto* touches = eng::TouchListener::create();
    touches->onTouchBegan = [&](const eng::Touch& t) {
        seen.push_back("began " + std::to_string(t.id) + " " + std::to_string(int(t.location.x)));
        return true;
    };
    touches->onTouchEnded = [&](const eng::Touch& t) { seen.push_back("ended " + std::to_string(t.id)); };
    auto* keys = eng::KeyboardListener::create();
    keys->onKeyPressed = [&](eng::KeyCode key) {
        seen.push_back(key == eng::KeyCode::Back ? "back" : "key");
    };
    auto* text = eng::TextInputListener::create();
    text->onText = [&](std::string_view utf8) { seen.push_back("text " + std::string(utf8)); };
    eng::EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
    dispatcher.addListener(touches, app.mover);
    dispatcher.addListener(keys, 1);
    dispatcher.addListener(text, 1);

    host->send(touch(HostEvent::Kind::TouchBegan, 3, {5, 5}));
    // The touch began on the square, which has not moved yet, and onTouchBegan claimed it by
    // returning true, so its end is delivered although (60, 50) is off the square.
    host->send(touch(HostEvent::Kind::TouchEnded, 3, {60, 50}));
    HostEvent back = event(HostEvent::Kind::KeyPressed);
    back.key = eng::KeyCode::Back;
    host->send(back);
    HostEvent typed = event(HostEvent::Kind::Text);
    typed.text = "牌";
    host->send(typed);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 3 5", "ended 3", "back", "text 牌"}));
}

TEST_F(HeadlessHostTest, BackgroundCancelsFingersStillDown) {
    ASSERT_TRUE(host->launch());
    bool cancelled = false;
    auto* touches = eng::TouchListener::create();
    touches->onTouchBegan = [](const eng::Touch&) { return true; };
    touches->onTouchCancelled = [&](const eng::Touch&) { cancelled = true; };
    Director::instance().getEventDispatcher().addListener(touches, app.mover);
    host->send(touch(HostEvent::Kind::TouchBegan, 0, {5, 5}));
    host->enterBackground();
    EXPECT_TRUE(cancelled);
}

// Uses no fixture and creates no host. It relies on earlier tests in the process having destroyed
// theirs, as the fixture's TearDown does.
TEST(HostTest, CaptureWithoutAHostFailsAtOnce) {
    bool reported = false;
    eng::Host::captureCurrentScreen("shot.png", [&](bool ok, const std::string& path) {
        reported = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(path, "shot.png");
    });
    EXPECT_TRUE(reported);
}

TEST(HeadlessHostRunTest, RunWritesTheLastFrameAndFailsWhenItCannot) {
    TempDir dir;
    {
        RecordingApp app;
        EXPECT_EQ(HeadlessHost::run(app, {5, dir / "shot.png"}), 0);
        auto shot = eng::Image::fromFile(dir / "shot.png");
        ASSERT_NE(shot, nullptr);
        // Integer arithmetic gives 5 + 500 / 60 = 13. The square has moved about 8.3 points and
        // covers roughly 8 to 18, while at the start it ended at 10, so a lit pixel here also
        // proves the movement.
        EXPECT_EQ(shot->pixel(5 + 100 * 5 / 60, 95).r, 255) << "the square after five frames";
    }
    {
        RecordingApp app;
        EXPECT_EQ(HeadlessHost::run(app, {2, "/nonexistent/dir/shot.png"}), 1);
    }
    {
        RecordingApp app;
        app.launchSucceeds = false;
        EXPECT_EQ(HeadlessHost::run(app, {2, ""}), 1);
    }
}

}  // namespace
