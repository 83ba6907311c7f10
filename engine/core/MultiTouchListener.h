#pragma once

#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

#include <functional>
#include <vector>

// Receives every finger that no swallowing one-by-one listener took, after
// the one-by-one listeners, all fingers of one host event together.
namespace eng {

class MultiTouchListener : public EventListener {
public:
    using Handler = std::function<void(const std::vector<const Touch*>&)>;

    static MultiTouchListener* create() { return finishCreate(new MultiTouchListener(), true); }

    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;

private:
    MultiTouchListener() : EventListener(Kind::TouchAllAtOnce) {}
};

}  // namespace eng
