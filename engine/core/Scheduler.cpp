/*
 * Keeps two kinds of entries, per-frame updates and keyed timers, and runs them in update(): first
 * m_updates, then the timers that existed when the step began. While m_updating is set, nothing is
 * erased and nothing is inserted ahead of a running entry: entries are only marked dead, new
 * timers are appended and new updates wait in m_pendingUpdates. Lookups skip dead entries, so a
 * removal counts at once although the object lives on. compact() erases the dead ones when no step
 * is running.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Frame times are floats; a call due within a microsecond is due now.
constexpr double kDueEpsilon = 1e-6;

}  // namespace

struct Scheduler::Timer {
    Ref* target;  // not owned
    std::string key;
    Callback callback;
    double interval;
    // Seconds to the next call; goes negative when a step overshoots the due time.
    double untilNext;
    // Grows only in steps where the timer runs, so paused time is not part of what the callback
    // receives.
    double sinceLast = 0;
    unsigned callsLeft;  // after the next one; kRepeatForever never runs out
    bool paused;
    bool dead = false;
};

struct Scheduler::Update {
    Ref* target;  // not owned
    int priority;
    Callback callback;
    bool paused;
    bool dead = false;
};

// Defined here because destroying the unique_ptr members needs the complete Timer and Update
// types, which the header only declares.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(const Ref* target, std::string_view key) const {
    for (const auto& timer : m_timers) {
        if (!timer->dead && timer->target == target && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

// Searches the pending list too, so an update scheduled during a step can be paused or removed
// before it joins m_updates. scheduleUpdate() kills the old entry first, which leaves at most one
// live update per target.
Scheduler::Update* Scheduler::findUpdate(const Ref* target) const {
    for (const auto* list : {&m_updates, &m_pendingUpdates}) {
        for (const auto& update : *list) {
            if (!update->dead && update->target == target) {
                return update.get();
            }
        }
    }
    return nullptr;
}

// A negative interval counts as 0. With interval 1, repeat 2 and delay 0.5 the calls are due at
// 0.5, 1.5 and 2.5 seconds, three in all.
void Scheduler::schedule(Ref* target, std::string key, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    ENG_CHECK_MAIN_THREAD("Scheduler::schedule");
    double every = std::max(interval, 0.0f);
    double first = delay > 0 ? delay : every;
    Timer* timer = findTimer(target, key);
    if (timer != nullptr && m_updating) {
        // Its callback may be the one running: replace the timer instead of editing it.
        timer->dead = true;
        m_needsCompaction = true;
    } else if (timer != nullptr) {
        // Outside a step the object is reused and keeps its place in the calling order; a
        // replacement made during a step goes to the end.
        timer->callback = std::move(callback);
        timer->interval = every;
        timer->untilNext = first;
        timer->sinceLast = 0;
        timer->callsLeft = repeat;
        timer->paused = paused;
        return;
    }
    // Growing the vector moves only the pointers, so the Timer reference held by a running
    // runTimer() stays valid.
    m_timers.push_back(std::make_unique<Timer>(
        Timer{target, std::move(key), std::move(callback), every, first, 0, repeat, paused}));
}

void Scheduler::scheduleOnce(Ref* target, std::string key, Callback callback, float delay, bool paused) {
    schedule(target, std::move(key), std::move(callback), 0, 0, delay, paused);
}

void Scheduler::unschedule(const Ref* target, std::string_view key) {
    ENG_CHECK_MAIN_THREAD("Scheduler::unschedule");
    if (Timer* timer = findTimer(target, key)) {
        timer->dead = true;
        m_needsCompaction = true;
        compact();
    }
}

bool Scheduler::isScheduled(const Ref* target, std::string_view key) const {
    return findTimer(target, key) != nullptr;
}

// upper_bound finds the place after equal priorities: a new 5 in 0, 5, 5, 10 lands just before the
// 10.
void Scheduler::insertUpdate(std::unique_ptr<Update> update) {
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), update->priority,
                               [](int priority, const auto& other) { return priority < other->priority; });
    m_updates.insert(at, std::move(update));
}

void Scheduler::scheduleUpdate(Ref* target, int priority, Callback callback, bool paused) {
    ENG_CHECK_MAIN_THREAD("Scheduler::scheduleUpdate");
    if (Update* existing = findUpdate(target)) {
        existing->dead = true;
        m_needsCompaction = true;
    }
    auto update = std::make_unique<Update>(Update{target, priority, std::move(callback), paused});
    // Inserting into m_updates now would shift entries under the index of the loop in update();
    // one placed ahead of the running update would make that update run twice.
    if (m_updating) {
        m_pendingUpdates.push_back(std::move(update));
    } else {
        compact();
        insertUpdate(std::move(update));
    }
}

void Scheduler::unscheduleUpdate(const Ref* target) {
    ENG_CHECK_MAIN_THREAD("Scheduler::unscheduleUpdate");
    if (Update* update = findUpdate(target)) {
        update->dead = true;
        m_needsCompaction = true;
        compact();
    }
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    for (auto& timer : m_timers) {
        if (timer->target == target) {
            timer->dead = true;
            m_needsCompaction = true;
        }
    }
    // Ends because findUpdate() no longer returns an entry once it is marked dead.
    while (Update* update = findUpdate(target)) {
        update->dead = true;
        m_needsCompaction = true;
    }
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : m_timers) {
        timer->dead = true;
    }
    for (const auto* list : {&m_updates, &m_pendingUpdates}) {
        for (const auto& update : *list) {
            update->dead = true;
        }
    }
    m_needsCompaction = true;
    compact();
}

// Affects only what is scheduled now; anything scheduled for the target later follows its own
// `paused` argument.
void Scheduler::pauseTarget(const Ref* target) {
    for (auto& timer : m_timers) {
        if (timer->target == target) {
            timer->paused = true;
        }
    }
    if (Update* update = findUpdate(target)) {
        update->paused = true;
    }
}

void Scheduler::resumeTarget(const Ref* target) {
    for (auto& timer : m_timers) {
        if (timer->target == target) {
            timer->paused = false;
        }
    }
    if (Update* update = findUpdate(target)) {
        update->paused = false;
    }
}

// Advances one timer and calls it when due. The bookkeeping is finished before the callback runs,
// so nothing here overwrites what the callback changes on the timer.
void Scheduler::runTimer(Timer& timer, float dt) {
    timer.sinceLast += dt;
    timer.untilNext -= dt;
    if (timer.untilNext > kDueEpsilon) {
        return;
    }
    float sinceLast = static_cast<float>(timer.sinceLast);
    timer.sinceLast = 0;
    // This is the last call. Marking the timer dead beforehand lets the callback schedule the same
    // key again as a new timer; isScheduled() is already false inside it.
    if (timer.callsLeft == 0) {
        timer.dead = true;
        m_needsCompaction = true;
    } else {
        if (timer.callsLeft != kRepeatForever) {
            --timer.callsLeft;
        }
        // Adding to the overshoot instead of starting afresh keeps the rhythm: 0.02 late on an
        // interval of 0.1 leaves 0.08 to wait.
        timer.untilNext += timer.interval;
        // With interval 0.1 and a step of 0.35, untilNext goes from 0.1 to -0.25 and then -0.15;
        // fmod leaves 0.05, so the next call is due 0.05 later, back on the 0.1 grid at 0.4.
        // Interval 0 is kept away from fmod, which would give NaN.
        if (timer.untilNext < -kDueEpsilon) {
            // The frame was longer than the interval: no burst of late calls.
            timer.untilNext =
                timer.interval > 0 ? timer.interval - std::fmod(-timer.untilNext, timer.interval) : 0;
        }
    }
    // The callback may unschedule or reschedule this very timer: the object
    // stays alive (marked dead at most) until the step has ended.
    Ref* target = timer.target;
    if (target != nullptr) {
        target->retain();
    }
    timer.callback(sinceLast);
    if (target != nullptr) {
        target->release();
    }
}

void Scheduler::update(float dt) {
    ENG_CHECK_MAIN_THREAD("Scheduler::update");
    // A callback that calls update() gets no nested step.
    if (m_updating) {
        return;
    }
    dt = std::max(dt, 0.0f);
    m_updating = true;
    // Timers scheduled during this step wait for the next one.
    size_t timerCount = m_timers.size();
    for (size_t i = 0; i < m_updates.size(); ++i) {
        Update* update = m_updates[i].get();
        if (update->dead || update->paused) {
            continue;
        }
        Ref* target = update->target;
        if (target != nullptr) {
            target->retain();
        }
        update->callback(dt);
        if (target != nullptr) {
            target->release();
        }
    }
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* timer = m_timers[i].get();
        if (!timer->dead && !timer->paused) {
            runTimer(*timer, dt);
        }
    }
    // Must be cleared before compact(), which does nothing while it is set.
    m_updating = false;
    for (auto& update : m_pendingUpdates) {
        if (!update->dead) {
            insertUpdate(std::move(update));
        }
    }
    // insertUpdate() moved the live pointers out and left null ones behind; they have to go before
    // compact() reads `dead` through them.
    m_pendingUpdates.clear();
    compact();
}

void Scheduler::compact() {
    if (!m_needsCompaction || m_updating) {
        return;
    }
    m_needsCompaction = false;
    std::erase_if(m_timers, [](const auto& timer) { return timer->dead; });
    std::erase_if(m_updates, [](const auto& update) { return update->dead; });
    std::erase_if(m_pendingUpdates, [](const auto& update) { return update->dead; });
}

}  // namespace eng
