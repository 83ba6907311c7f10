/*
 * Keeps a global pointer to the application constructed last and, by default, pauses the
 * Director's animation in the background and resumes it on return.
 */
#include "engine/platform/Application.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

Application* g_instance = nullptr;

}  // namespace

Application::Application() {
    if (g_instance != nullptr) {
        eng::log("Application: a second application object replaces the first");
    }
    g_instance = this;
}

Application::~Application() {
    // An older object destroyed after being replaced leaves the newer one registered.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

Application* Application::instance() {
    return g_instance;
}

void Application::didEnterBackground() {
    Director::instance().pauseAnimation();
}

void Application::willEnterForeground() {
    Director::instance().resumeAnimation();
}

}  // namespace eng
