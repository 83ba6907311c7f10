#pragma once

class TimeNode;

// One registered timer of the timer service: when it is next due, how often
// it repeats and whom it calls. The service owns it.
class Time_CBInfoBase {
public:
    virtual ~Time_CBInfoBase() = default;

    // Calls the target; returns whether the timer stays registered. The
    // call may delete this timer, so implementations read what they need
    // before calling.
    virtual bool callFun() = 0;

    int m_iIdex = 0;  // given by the service, 1, 2, 3, ... in registration order
    int m_iTag = 0;
    double m_fNextTime = 0;        // service time of the next call, seconds
    double m_fInterval = 0;        // seconds between calls
    TimeNode* m_pPoint = nullptr;  // not owned
    bool m_bRepeat = false;
};
