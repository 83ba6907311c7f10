/*
 * Moves a node down at a growing speed, one step per update.
 */
#include "ui/GravityAction.h"

#include "engine/core/Node.h"

GravityAction* GravityAction::create(float duration, float gravity) {
    auto* action = new GravityAction(duration, gravity);
    action->autorelease();
    return action;
}

void GravityAction::startWithTarget(eng::Node* target) {
    IntervalAction::startWithTarget(target);
    m_velocity = 0;
    m_last = 0;
}

void GravityAction::update(float t) {
    // Progress times duration gives seconds: 0.25 to 0.5 of a 2 s action is 0.5 s. With gravity
    // 100, a target at rest reaches speed 50 and drops 25.
    const float dt = (t - m_last) * getDuration();
    m_last = t;
    eng::Node* target = getTarget();
    if (target == nullptr || dt <= 0) {
        return;
    }
    m_velocity += m_gravity * dt;
    target->setPositionY(target->getPositionY() - m_velocity * dt);
}
