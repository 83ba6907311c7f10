#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Calls functions from the frame clock: per-frame updates (ordered by
// priority, lower first, then by the order they were scheduled) and keyed
// callbacks with an interval, a repeat count and a delay. A target is any
// reference-counted object; it is retained while one of its functions runs,
// so a callback may release its own target. Scheduling and unscheduling are
// safe from inside any callback: a function scheduled during a step first
// runs in the next step, one unscheduled during a step is not called again.
//
// Keyed callbacks are called at most once per step with the time since their
// previous call (or since they were scheduled). The first call comes after
// `delay` when it is above 0, otherwise after `interval`; the following ones
// every `interval` (0 = every step). A step longer than the interval does not
// queue extra calls.
namespace eng {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // `repeat` is the number of calls after the first one.
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Replaces the callback and timing of an existing (target, key) pair.
    void schedule(Ref* target, std::string key, Callback callback, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void scheduleOnce(Ref* target, std::string key, Callback callback, float delay, bool paused = false);
    void unschedule(const Ref* target, std::string_view key);
    bool isScheduled(const Ref* target, std::string_view key) const;

    // One per-frame update per target; scheduling again changes its priority.
    void scheduleUpdate(Ref* target, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(const Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Removes the updates and keyed callbacks of `target`.
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    // Paused functions keep their timing and are skipped until resumed.
    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);

    // Runs the updates, then the keyed callbacks due after `dt` seconds.
    void update(float dt);

private:
    struct Timer;
    struct Update;

    Timer* findTimer(const Ref* target, std::string_view key) const;
    Update* findUpdate(const Ref* target) const;
    void insertUpdate(std::unique_ptr<Update> update);
    void runTimer(Timer& timer, float dt);
    void compact();

    std::vector<std::unique_ptr<Update>> m_updates;         // sorted by priority, then scheduling order
    std::vector<std::unique_ptr<Update>> m_pendingUpdates;  // scheduled during a step
    std::vector<std::unique_ptr<Timer>> m_timers;           // in scheduling order
    bool m_updating = false;
    bool m_needsCompaction = false;
};

}  // namespace eng
