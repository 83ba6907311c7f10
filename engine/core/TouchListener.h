#pragma once

#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

#include <functional>

// Receives fingers one by one. A finger goes to a listener's moved, ended
// and cancelled handlers only when its began handler returned true (the
// listener claimed it); they keep coming wherever the finger goes and
// whether or not the node is still visible. A swallowing listener that
// claims a finger keeps it from every listener after it.
namespace eng {

class TouchListener : public EventListener {
public:
    static TouchListener* create() { return finishCreate(new TouchListener(), true); }

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;

private:
    TouchListener() : EventListener(Kind::TouchOneByOne) {}

    bool m_swallow = false;
};

}  // namespace eng
