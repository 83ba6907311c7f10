/*
 * Builds the main scene at launch and hands it to the director, tears down the director and the
 * singletons at exit, and handles background and foreground changes first in the engine's base
 * class and then in the game manager, if one exists.
 */
#include "shell/ClientApplication.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "room/GameManagerBase.h"
#include "shell/OZGame.h"
#include "ui/GxSingleton.h"

#include <cstdlib>
#include <ctime>

// The scene tree holds singleton screens, so the director lets go of it before they are reset.
ClientApplication::~ClientApplication() {
    eng::Director::instance().purge();
    GxSingletons::resetAll();
}

eng::WindowConfig ClientApplication::windowConfig() const {
    eng::WindowConfig config;
    config.title = "GameBase";
    return config;
}

bool ClientApplication::didFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.setAnimationInterval(1.0 / 60);
    eng::Node* scene = OZGame::scene();
    if (scene == nullptr) {
        return false;
    }
    srand48(long(std::time(nullptr)));
    director.runScene(scene);
    return true;
}

void ClientApplication::didEnterBackground() {
    eng::Application::didEnterBackground();
    if (GameManagerBase* manager = GameManagerBase::getInstance()) {
        manager->applicationDidEnterBackground();
    }
}

void ClientApplication::willEnterForeground() {
    eng::Application::willEnterForeground();
    if (GameManagerBase* manager = GameManagerBase::getInstance()) {
        manager->applicationWillEnterForeground();
    }
}
