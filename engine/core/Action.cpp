/*
 * Sets and clears the target link that isRunning() reads.
 */
#include "engine/core/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

}  // namespace eng
