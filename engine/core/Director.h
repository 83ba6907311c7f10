#pragma once

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The frame loop's owner: it holds the running scene, the scheduler, the
// action manager and the event dispatcher. Tests call step() with chosen
// durations.
//
// The order of work in a frame, fixed whatever the order things were made in:
//   1. input: the host hands its touch, key and text events to the dispatcher;
//   then step(dt):
//   2. the main-thread queue (runOnMainThread) is drained;
//   3. the scheduler's per-frame updates by priority: the sockets
//      (framephase::kSockets: read, decipher and dispatch to the sinks),
//      game supervision (kSupervision), the client's timer service
//      (kTimers), then every other update (kClient, nodes' updates);
//   4. the scheduler's keyed callbacks (timers with an interval or a
//      delay; the HTTP client's polling, which delivers its replies);
//   5. actions;
//   6. the autorelease pool is drained: what was released or destroyed
//      during the frame (a node, a socket engine) goes now;
//   then render(): 7. the scene is drawn.
//
// One thread: everything here runs on the main thread (the one that made
// the director; debug builds abort on a scheduler, dispatcher or director
// call from another). runOnMainThread() is the only way in from another
// thread and its queue the client's only lock.
//
// pauseAnimation() (the application went to the background) stops drawing
// only: render() does nothing until resumeAnimation(), while step() keeps
// running so that the network and timers go on; the host may step less
// often in the background.
namespace eng {

class Node;
class Renderer;

// Scheduler priorities of the frame's update phases (lower runs first).
namespace framephase {
inline constexpr int kSockets = -300;
inline constexpr int kSupervision = -200;
inline constexpr int kTimers = -100;
inline constexpr int kClient = 0;
}  // namespace framephase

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
    // Queues `function` for the start of the next step, in the order queued;
    // callable from any thread. One queued while the queue drains waits for
    // the step after.
    void runOnMainThread(std::function<void()> function);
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

    // Releases the scene, every listener, action and scheduled callback,
    // drops the main-thread queue and drains the pool: the state of a fresh
    // start (host shutdown, tests).
    void purge();

private:
    Director();
    void drainMainThreadQueue();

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
    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;     // guarded by m_queueMutex
    std::vector<std::function<void()>> m_draining;  // main thread only
};

}  // namespace eng
