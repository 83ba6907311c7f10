/*
 * Runs small applications through the real window loop and checks the exit code, the captured
 * picture and the input that reaches the scene. The host launches the application, then pumps SDL
 * events and draws frames until the frame count is reached, the Director is ended or a quit event
 * arrives. The applications count or record what happens to them, and the tests read that after
 * run() has returned. The Director is shared by the whole process.
 */
#include "engine/platform/WindowHost.h"

#include "engine/core/Director.h"
#include "engine/core/KeyboardListener.h"
#include "engine/core/Node.h"
#include "engine/core/TouchListener.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/services/FileUtils.h"
#include "support/TempDir.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The window host under SDL's dummy video driver (set for every test): a
// real window and renderer with nothing on a screen.
namespace {

// A world of 320x180 in a window of 640x360, with a green layer over the left half of the world
// and nothing on the right.
class GreenSceneApp : public eng::Application {
public:
    eng::WindowConfig windowConfig() const override { return {"test", {320, 180}, {640, 360}}; }
    bool didFinishLaunching() override {
        eng::Node* scene = eng::Node::create();
        scene->addChild(eng::LayerColor::create({0, 200, 0, 255}, {160, 180}));
        eng::Director::instance().runScene(scene);
        ++launches;
        return true;
    }
    // Shows that the host launches the application once per run, even when the loop ends at once.
    int launches = 0;
};

TEST(WindowHostTest, RunsTheFramesAskedForAndCapturesTheLastOne) {
    TempDir dir;
    eng::FileUtils::instance().setWritableDir(dir.path());
    GreenSceneApp app;
    // Three frames, then the last one is written to the given path.
    EXPECT_EQ(eng::WindowHost::run(app, {3, dir / "window.png"}), 0);
    EXPECT_EQ(app.launches, 1);
    auto shot = eng::Image::fromFile(dir / "window.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 640) << "the window's pixels, the world stretched onto them";
    // The layer's 160 world units cover 320 window pixels, so x = 100 is green and x = 500 lies in
    // the empty half, which is opaque black.
    EXPECT_EQ(shot->pixel(100, 100), (eng::Color4B{0, 200, 0, 255}));
    EXPECT_EQ(shot->pixel(500, 100), (eng::Color4B{0, 0, 0, 255}));
    eng::FileUtils::instance().reset();
}

TEST(WindowHostTest, DirectorEndStopsTheLoop) {
    GreenSceneApp app;
    eng::Director::instance().end();  // asked before the first frame: the loop returns at once
    EXPECT_EQ(eng::WindowHost::run(app), 0);
    EXPECT_EQ(app.launches, 1);
}

// Queues SDL events at launch as a user would make them, then a quit, and
// records what reached the scene and the application.
class ScriptedInputApp : public GreenSceneApp {
public:
    bool didFinishLaunching() override {
        // The base class runs the scene first; the listener below is attached to the layer it
        // added.
        GreenSceneApp::didFinishLaunching();
        eng::Node* scene = eng::Director::instance().getRunningScene();
        auto* touches = eng::TouchListener::create();
        touches->onTouchBegan = [this](const eng::Touch& t) {
            seen.push_back("began " + std::to_string(t.id) + " at " + std::to_string(int(t.location.x)) +
                           "," + std::to_string(int(t.location.y)));
            // Claims the touch; without that the listener would not be told of its end.
            return true;
        };
        touches->onTouchEnded = [this](const eng::Touch& t) {
            seen.push_back("ended " + std::to_string(t.id));
        };
        auto* keys = eng::KeyboardListener::create();
        keys->onKeyPressed = [this](eng::KeyCode key) {
            seen.push_back(key == eng::KeyCode::Back ? "back" : "?");
        };
        eng::EventDispatcher& dispatcher = eng::Director::instance().getEventDispatcher();
        dispatcher.addListener(touches, scene->getChildren().front());
        dispatcher.addListener(keys, 1);

        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;  // window points; the world is half the window's size
        e.button.y = 60;
        SDL_PushEvent(&e);
        // Only the type changes, so the release keeps the button and position of the press.
        // SDL_PushEvent copies the event, which makes reusing the variable fine.
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        // SDL_Event is a union: clearing it keeps the key's data from being read as window fields.
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        SDL_PushEvent(&e);
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&e);
        e = {};
        // Queued last, so everything before it is handled before the loop ends.
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        return true;
    }
    void didEnterBackground() override {
        seen.push_back("background");
        // The base class still does its own work; this override only adds the record.
        eng::Application::didEnterBackground();
    }
    void willEnterForeground() override {
        seen.push_back("foreground");
        eng::Application::willEnterForeground();
    }

    std::vector<std::string> seen;
};

TEST(WindowHostTest, MouseKeysAndWindowStatesReachTheSceneUntilTheWindowCloses) {
    TempDir dir;
    eng::FileUtils::instance().setWritableDir(dir.path());
    ScriptedInputApp app;
    EXPECT_EQ(eng::WindowHost::run(app), 0) << "closing the window ends the loop";
    // The press at (100, 60) is halved to (50, 30) and flipped in a world 180 high: 180 - 30 =
    // 150. The rest follows in the order queued.
    EXPECT_EQ(app.seen,
              (std::vector<std::string>{"began 0 at 50,150", "ended 0", "back", "background", "foreground"}));
    eng::FileUtils::instance().reset();
}

}  // namespace
