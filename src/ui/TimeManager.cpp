/*
 * Keeps a list of owned timers and steps them on the engine's frame update. Registration stamps a
 * timer with its due time on the summed clock and marks its target as used, so that the target's
 * destructor removes it again. Each update first collects the due timers and then calls them from
 * that second list, which lets callbacks change the main list. All removals go through one path
 * that takes timers out of both lists before deleting them.
 */
#include "ui/TimeManager.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <algorithm>

TimeManager::TimeManager() {
    scheduleUpdate();
}

TimeManager::~TimeManager() {
    // The scheduled lambda holds this object's address, so it has to go before the object does.
    eng::Director::instance().getScheduler().unscheduleUpdate(this);
    for (Time_CBInfoBase* timer : m_kTimers) {
        delete timer;
    }
}

void TimeManager::scheduleUpdate() {
    eng::Scheduler& scheduler = eng::Director::instance().getScheduler();
    if (!scheduler.isUpdateScheduled(this)) {
        scheduler.scheduleUpdate(this, eng::framephase::kTimers, [this](float dt) { update(dt); });
    }
}

Time_CBInfo* TimeManager::addCerterTimeCB(TimeNodeFun function, TimeNode* target, float seconds,
                                          bool repeat) {
    auto* timer = new Time_CBInfo();
    timer->m_iIdex = ++m_iIdex;
    timer->m_fNextTime = m_fTime + seconds;
    timer->m_fInterval = seconds;
    timer->m_pPoint = target;
    timer->m_bRepeat = repeat;
    timer->m_pFun = function;
    addCBList(timer);
    return timer;
}

void TimeManager::addCBList(Time_CBInfoBase* timer) {
    if (timer->m_pPoint != nullptr) {
        timer->m_pPoint->useTimeNode();
    }
    m_kTimers.push_back(timer);
    scheduleUpdate();
}

void TimeManager::deleteTimer(Time_CBInfoBase* timer) {
    eng::log("del Time CB %d", timer->m_iIdex);
    // A timer can be deleted while update is still walking the due list; nulling its entry there
    // keeps the loop from calling freed memory.
    std::replace(m_kDueList.begin(), m_kDueList.end(), timer, static_cast<Time_CBInfoBase*>(nullptr));
    delete timer;
}

template <class Match>
void TimeManager::removeWhere(Match match) {
    std::vector<Time_CBInfoBase*> removed;
    // Partitioning keeps the matching pointers intact at the tail for deletion, which
    // std::remove_if would not promise. The stable form preserves registration order, on which the
    // order of calls depends.
    auto keep = std::stable_partition(m_kTimers.begin(), m_kTimers.end(),
                                      [&](Time_CBInfoBase* timer) { return !match(timer); });
    removed.assign(keep, m_kTimers.end());
    m_kTimers.erase(keep, m_kTimers.end());
    for (Time_CBInfoBase* timer : removed) {
        deleteTimer(timer);
    }
}

void TimeManager::removeByID(int id) {
    removeWhere([id](const Time_CBInfoBase* timer) { return timer->m_iIdex == id; });
}

void TimeManager::removeByPoint(const TimeNode* target) {
    removeWhere([target](const Time_CBInfoBase* timer) { return timer->m_pPoint == target; });
}

void TimeManager::removeByFun(TimeNodeFun function, const TimeNode* target) {
    removeWhere([function, target](const Time_CBInfoBase* timer) {
        // Timers of another class hold no member function to compare, so this never matches them.
        const auto* call = dynamic_cast<const Time_CBInfo*>(timer);
        return call != nullptr && call->m_pPoint == target && call->m_pFun == function;
    });
}

void TimeManager::removeByTime_CBInfo(const Time_CBInfoBase* timer) {
    removeWhere([timer](const Time_CBInfoBase* registered) { return registered == timer; });
}

void TimeManager::update(float dt) {
    m_fTime += dt;
    for (Time_CBInfoBase* timer : m_kTimers) {
        if (timer->m_fNextTime <= m_fTime) {
            // Set before the call and counted from the current time, not the missed due time: with
            // interval 1, a timer due at 5.0 and reached at 5.3 is next due at 6.3.
            timer->m_fNextTime = m_fTime + timer->m_fInterval;
            m_kDueList.push_back(timer);
        }
    }
    // Callbacks may add timers (appended to m_kTimers, due from the next
    // frame) and remove any (their due entries become null).
    for (size_t i = 0; i < m_kDueList.size(); ++i) {
        Time_CBInfoBase* timer = m_kDueList[i];
        if (timer == nullptr) {
            continue;
        }
        const bool repeat = timer->callFun();
        // If the callback removed its own timer, the entry is null by now and the pointer dangles;
        // comparing the entry first avoids deleting it twice.
        if (!repeat && m_kDueList[i] == timer) {
            removeByTime_CBInfo(timer);
        }
    }
    m_kDueList.clear();
}
