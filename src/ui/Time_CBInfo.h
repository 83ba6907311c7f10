#pragma once

#include "ui/TimeNode.h"
#include "ui/Time_CBInfoBase.h"

// A timer that calls a member function of its target without arguments.
class Time_CBInfo final : public Time_CBInfoBase {
public:
    bool callFun() override {
        // The callee may remove this timer; nothing of it is read afterwards.
        const bool repeat = m_bRepeat;
        TimeNode* target = m_pPoint;
        const TimeNodeFun function = m_pFun;
        (target->*function)();
        return repeat;
    }

    TimeNodeFun m_pFun = nullptr;
};
