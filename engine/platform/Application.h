#pragma once

#include "engine/core/Geometry.h"

#include <string>

// The application object: what a program built on the engine gives a host.
// The host asks it for its window, calls the launch callback once the engine
// stands (the application builds and runs its scene there), and tells it when
// the program goes to the background and comes back. Ending the main loop is
// Director::end(); the host then returns from run().
namespace eng {

struct WindowConfig {
    std::string title = "mahjong";
    Size designSize{1280, 720};  // world points the scene is laid out in
    Size windowSize{1280, 720};  // the window's initial size in screen points
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application alive now; null before one is made or after it is gone.
    static Application* instance();

    // Asked once, before the engine starts.
    virtual WindowConfig windowConfig() const { return {}; }
    // The engine stands: build and run the scene. False ends the program.
    virtual bool didFinishLaunching() = 0;
    // The program went to the background; the default stops the animation.
    virtual void didEnterBackground();
    // The program comes back; the default restarts the animation.
    virtual void willEnterForeground();
};

}  // namespace eng
