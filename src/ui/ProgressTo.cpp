/*
 * Moves a progress timer linearly from its percentage at start to the end value.
 */
#include "ui/ProgressTo.h"

#include "engine/nodes/ProgressTimer.h"

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo(duration, percent);
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(eng::Node* target) {
    IntervalAction::startWithTarget(target);
    if (const auto* timer = dynamic_cast<const eng::ProgressTimer*>(target)) {
        // Read at start, not at creation, so an action that runs after others continues from the
        // percentage they left.
        m_start = timer->getPercentage();
    }
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<eng::ProgressTimer*>(getTarget())) {
        timer->setPercentage(m_start + (m_end - m_start) * t);
    }
}
