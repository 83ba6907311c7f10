/*
 * Interpolates a node's content size linearly, width and height separately, from its size at start
 * to the end size.
 */
#include "ui/SizeTo.h"

#include "engine/core/Node.h"

SizeTo* SizeTo::create(float duration, eng::Size size) {
    auto* action = new SizeTo(duration, size);
    action->autorelease();
    return action;
}

void SizeTo::startWithTarget(eng::Node* target) {
    IntervalAction::startWithTarget(target);
    // The target is used without a check here, so it must not be null.
    m_start = target->getContentSize();
}

void SizeTo::update(float t) {
    if (eng::Node* target = getTarget()) {
        target->setContentSize({m_start.width + (m_end.width - m_start.width) * t,
                                m_start.height + (m_end.height - m_start.height) * t});
    }
}
