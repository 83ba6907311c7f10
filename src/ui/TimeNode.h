#pragma once

// Base of every object a timer may call back. The first timer registered
// for an object marks it used; destroying a used object removes all of its
// timers, so a screen or manager that is gone is never called.
class TimeNode {
public:
    TimeNode() = default;
    virtual ~TimeNode();
    TimeNode(const TimeNode&) = delete;
    TimeNode& operator=(const TimeNode&) = delete;

    void useTimeNode() { m_bUsed = true; }
    bool isTimeNodeUsed() const { return m_bUsed; }

private:
    bool m_bUsed = false;
};

// A member function of a timer target, called without arguments. A member
// function of a class derived from TimeNode converts to it with static_cast.
using TimeNodeFun = void (TimeNode::*)();
