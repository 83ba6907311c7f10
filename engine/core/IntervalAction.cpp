/*
 * Turns frame times into the progress handed to update().
 */
#include "engine/core/IntervalAction.h"

#include <algorithm>

namespace eng {

IntervalAction::IntervalAction(float duration) : m_duration(std::max(duration, 0.0f)) {}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_stepped = false;
}

void IntervalAction::step(float dt) {
    m_elapsed += std::max(dt, 0.0f);
    m_stepped = true;
    double t = 1;
    // A zero duration already counts as done here, so the division never sees 0.
    if (!isDone()) {
        t = std::clamp(m_elapsed / m_duration, 0.0, 1.0);
    }
    update(static_cast<float>(t));
}

bool IntervalAction::isDone() const {
    // Without m_stepped, a zero-duration action would be done before its first update().
    return m_stepped && m_elapsed >= m_duration - kTimeEpsilon;
}

}  // namespace eng
