/*
 * Drives one frame and holds the running scene. step() drains the queue filled by runOnMainThread,
 * then updates the scheduler, then the actions, and drains the autorelease pool last, so that
 * objects autoreleased during the frame outlive the code still using them; render() draws
 * separately. runScene() swaps scenes, and purge() empties the lists and resets the counters.
 */
#include "engine/core/Director.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <utility>

namespace eng {

Director& Director::instance() {
    // Never destroyed: nodes still alive at exit reach it from their destructors.
    static Director* director = new Director();
    return *director;
}

Director::Director() {
    mainthread::adopt();
}

void Director::runOnMainThread(std::function<void()> function) {
    const std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(function));
}

void Director::drainMainThreadQueue() {
    {
        const std::lock_guard<std::mutex> lock(m_queueMutex);
        m_draining.swap(m_queue);
    }
    // Run without the lock, so a function may itself call runOnMainThread; what it queues lands in
    // m_queue and waits for the next drain.
    for (const auto& function : m_draining) {
        function();
    }
    m_draining.clear();
}

void Director::runScene(Node* scene) {
    ENG_CHECK_MAIN_THREAD("Director::runScene");
    if (scene == m_scene) {
        return;
    }
    // Retained before the old scene is let go, as that scene may hold the last other reference to
    // it.
    if (scene != nullptr) {
        scene->retain();
    }
    Node* old = m_scene;
    // Set before the old scene leaves, so code called from its onExit() already sees the new one
    // through getRunningScene().
    m_scene = scene;
    m_eventDispatcher.setSceneRoot(scene);
    if (old != nullptr) {
        old->onExit();
        old->cleanup();
        // At the end of the frame: the old scene may be running the code that replaced it.
        old->autorelease();
    }
    if (scene != nullptr) {
        scene->onEnter();
    }
}

void Director::step(float dt) {
    ENG_CHECK_MAIN_THREAD("Director::step");
    if (m_stepping) {
        log("Director::step called from inside a step; ignored");
        return;
    }
    m_stepping = true;
    dt = std::max(dt, 0.0f);
    m_lastFrameTime = dt;
    m_totalTime += dt;
    ++m_frameCount;
    drainMainThreadQueue();
    m_scheduler.update(dt);
    m_actionManager.update(dt);
    AutoreleasePool::instance().drain();
    m_stepping = false;
}

void Director::render(Renderer& renderer) {
    if (m_animationPaused || m_scene == nullptr) {
        return;
    }
    m_scene->visit(renderer, Affine::identity());
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) {
        m_animationInterval = seconds;
    }
}

void Director::purge() {
    // Goes first, so that the scene's exit code still finds the listeners, actions and scheduled
    // callbacks in place.
    runScene(nullptr);
    m_eventDispatcher.removeAllListeners();
    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    {
        const std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    AutoreleasePool::instance().drain();
    m_lastFrameTime = 0;
    m_totalTime = 0;
    m_frameCount = 0;
    m_animationPaused = false;
    m_ending = false;
}

}  // namespace eng
