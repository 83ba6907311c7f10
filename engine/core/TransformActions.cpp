/*
 * Animates a node's position, scale or rotation. startWithTarget() records the node's current
 * value, and update(t) writes start plus change times t, computed afresh from that record, so
 * rounding does not build up from frame to frame. MoveTo and ScaleBy only work out their change at
 * the start and leave update() to their base class.
 */
#include "engine/core/TransformActions.h"

#include "engine/core/Node.h"

#include <cmath>

namespace eng {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return finishCreate(new MoveBy(duration, delta), true);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getPosition();
}

// Writes an absolute position, so a position set by other code while the action runs is
// overwritten.
void MoveBy::update(float t) {
    if (m_target != nullptr) {
        m_target->setPosition(m_start + m_delta * t);
    }
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return finishCreate(new MoveTo(duration, position), true);
}

// The base call must come first, since it fills m_start. From (10, 0) to (30, 0) the delta becomes
// (20, 0), and MoveBy::update(0.5) gives (20, 0).
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return finishCreate(new ScaleTo(duration, scaleX, scaleY), true);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return finishCreate(new ScaleBy(duration, scaleX, scaleY), true);
}

// A factor of 0 has no inverse. Otherwise the reciprocals undo the change: 2 scaled by 3 gives 6,
// and 6 scaled by 1/3 gives 2 again.
ScaleBy* ScaleBy::reverse() const {
    if (m_factorX == 0 || m_factorY == 0) {
        return nullptr;
    }
    return create(getDuration(), 1 / m_factorX, 1 / m_factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return finishCreate(new RotateTo(duration, degrees), true);
}

// From 350 to 10 the difference of -340 becomes a turn of +20: halfway the angle is 360, and at t
// = 1 update() sets 10, not 370.
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getRotation();
    // The shorter way: a turn between -180 and 180 degrees.
    m_turn = std::remainder(m_end - m_start, 360.0f);
}

void RotateTo::update(float t) {
    if (m_target == nullptr) {
        return;
    }
    // Lands exactly on the requested angle rather than on an equivalent one.
    m_target->setRotation(t >= 1 ? m_end : m_start + m_turn * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return finishCreate(new RotateBy(duration, degrees), true);
}

// The turn is not reduced to one circle, so 720 degrees makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target != nullptr) {
        m_target->setRotation(m_start + m_turn * t);
    }
}

}  // namespace eng
