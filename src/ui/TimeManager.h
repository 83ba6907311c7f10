#pragma once

#include "engine/core/Ref.h"
#include "ui/GxSingleton.h"
#include "ui/Time_CBInfo.h"

#include <cstddef>
#include <type_traits>
#include <vector>

// The process-wide timer service: calls a member function of a target after
// a delay, once or repeatedly, on the frame clock. It sums the frame times
// of the engine's per-frame update; a timer fires at most once per frame,
// timers due in one frame are called in registration order, and the next
// call is timed from the frame of the last one. Callbacks may add and
// remove timers, their own included: a timer removed during an update is
// not called later in it. Main thread only.
class TimeManager final : public GxSingleton<TimeManager>, public eng::Ref {
public:
    TimeManager();
    ~TimeManager() override;

    // Registers a timer that calls target->function() after `seconds`, and
    // every `seconds` after that when `repeat` is set.
    Time_CBInfo* addCerterTimeCB(TimeNodeFun function, TimeNode* target, float seconds, bool repeat);
    template <class T>
    Time_CBInfo* addCerterTimeCB(void (T::*function)(), T* target, float seconds, bool repeat) {
        static_assert(std::is_base_of_v<TimeNode, T>, "timer targets derive from TimeNode");
        return addCerterTimeCB(static_cast<TimeNodeFun>(function), static_cast<TimeNode*>(target), seconds,
                               repeat);
    }
    // Registers a timer built by the caller; the service takes it over.
    void addCBList(Time_CBInfoBase* timer);

    // Each removes and deletes the matching timers; no match does nothing.
    void removeByID(int id);
    void removeByPoint(const TimeNode* target);
    void removeByFun(TimeNodeFun function, const TimeNode* target);
    template <class T>
    void removeByFun(void (T::*function)(), const T* target) {
        removeByFun(static_cast<TimeNodeFun>(function), static_cast<const TimeNode*>(target));
    }
    void removeByTime_CBInfo(const Time_CBInfoBase* timer);

    // The per-frame step; `dt` in seconds.
    void update(float dt);

    // Next id to be handed out, minus one.
    int lastID() const { return m_iIdex; }
    double time() const { return m_fTime; }
    std::size_t timerCount() const { return m_kTimers.size(); }

private:
    // Makes sure the engine steps the service (a purge of the scheduler drops it).
    void scheduleUpdate();
    template <class Match>
    void removeWhere(Match match);
    void deleteTimer(Time_CBInfoBase* timer);

    int m_iIdex = 0;
    double m_fTime = 0;
    std::vector<Time_CBInfoBase*> m_kTimers;   // owned, registration order
    std::vector<Time_CBInfoBase*> m_kDueList;  // working list of one update
};
