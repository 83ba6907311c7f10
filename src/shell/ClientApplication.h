#pragma once

#include "engine/platform/Application.h"

// The client's application object: the host calls it once the engine
// stands and when the client goes to the background and comes back. Launch
// sets 60 frames per second, seeds the C library's 48-bit generator and runs
// the one scene of the whole run, whose only child is the main layer
// OZGame. Background and foreground stop and restart drawing and are passed
// on to the game-server manager once it exists.
class ClientApplication final : public eng::Application {
public:
    // The end of the run in GxSingleton's exit order: the director is purged
    // (the host did so already when it ran one), then every singleton is
    // reset, newest first.
    ~ClientApplication() override;

    // The engine's view (the window) is named "GameBase".
    eng::WindowConfig windowConfig() const override;
    // False when the main layer cannot be built.
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};
