#pragma once

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"

#include <cstdint>

// The frame loop's owner: it holds the running scene, the scheduler, the
// action manager and the event dispatcher. Each frame the host calls step(dt)
// (actions, then the scheduler's updates and callbacks, then the autorelease
// pool is drained) and render(). Tests call step() with chosen durations.
//
// pauseAnimation() (the application went to the background) stops drawing
// only: render() does nothing until resumeAnimation(), while step() keeps
// running so that the network and timers go on; the host may step less
// often in the background.
namespace eng {

class Node;
class Renderer;

class Director {
public:
    static Director& instance();

    // Coordinates the client designs in, and the window's size in points.
    void setDesignSize(Size size) { m_designSize = size; }
    Size getDesignSize() const { return m_designSize; }
    void setWindowSize(Size size) { m_windowSize = size; }
    Size getWindowSize() const { return m_windowSize; }

    // The client runs one scene for the whole run; running another replaces
    // it (the old one leaves and is released), null ends it.
    void runScene(Node* scene);
    Node* getRunningScene() const { return m_scene; }

    // Negative durations count as 0; a step from inside a step is refused.
    void step(float dt);
    void render(Renderer& renderer);
    float getLastFrameTime() const { return m_lastFrameTime; }
    uint64_t getFrameCount() const { return m_frameCount; }
    double getTotalTime() const { return m_totalTime; }

    // Seconds per frame the host aims at (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }

    void pauseAnimation() { m_animationPaused = true; }
    void resumeAnimation() { m_animationPaused = false; }
    bool isAnimationPaused() const { return m_animationPaused; }

    // Asks the host to leave the main loop after the current frame.
    void end() { m_ending = true; }
    bool isEnding() const { return m_ending; }

    Scheduler& getScheduler() { return m_scheduler; }
    ActionManager& getActionManager() { return m_actionManager; }
    EventDispatcher& getEventDispatcher() { return m_eventDispatcher; }

    // Releases the scene, every listener, action and scheduled callback, and
    // drains the pool: the state of a fresh start (host shutdown, tests).
    void purge();

private:
    Director() = default;

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    EventDispatcher m_eventDispatcher;
    Node* m_scene = nullptr;  // retained
    Size m_designSize{1280, 720};
    Size m_windowSize{1280, 720};
    float m_lastFrameTime = 0;
    double m_totalTime = 0;
    uint64_t m_frameCount = 0;
    double m_animationInterval = 1.0 / 60;
    bool m_animationPaused = false;
    bool m_ending = false;
    bool m_stepping = false;
};

}  // namespace eng
