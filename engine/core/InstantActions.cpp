/*
 * Gives each action its work in execute(), which update() calls at most once per start, whatever
 * progress it is passed. Starting the action again re-arms it, so one object can run repeatedly.
 * Place, CallFunc and RemoveSelf inherit the null reverse().
 */
#include "engine/core/InstantActions.h"

#include "engine/core/Node.h"

namespace eng {

void InstantAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_executed = false;
}

void InstantAction::update(float) {
    // Easing may call update more than once: the work is done once per run.
    if (!m_executed && m_target != nullptr) {
        // Set before execute(), so work that leads back into update() does not run twice; no
        // member is touched afterwards, as the work may end this action.
        m_executed = true;
        execute();
    }
}

Show* Show::create() {
    return finishCreate(new Show(), true);
}

IntervalAction* Show::reverse() const {
    return Hide::create();
}

void Show::execute() {
    m_target->setVisible(true);
}

Hide* Hide::create() {
    return finishCreate(new Hide(), true);
}

IntervalAction* Hide::reverse() const {
    return Show::create();
}

void Hide::execute() {
    m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return finishCreate(new ToggleVisibility(), true);
}

void ToggleVisibility::execute() {
    m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(Vec2 position) {
    return finishCreate(new Place(position), true);
}

void Place::execute() {
    m_target->setPosition(m_position);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    return finishCreate(action, true);
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    auto* action = new CallFunc();
    action->m_nodeFunction = std::move(function);
    return finishCreate(action, true);
}

// Copies whichever function is set; state captured by pointer or reference stays shared with the
// original.
CallFunc* CallFunc::clone() const {
    auto* action = new CallFunc();
    action->m_function = m_function;
    action->m_nodeFunction = m_nodeFunction;
    return finishCreate(action, true);
}

void CallFunc::execute() {
    // At most one of the two is set; an action made from an empty function does nothing.
    if (m_function) {
        m_function();
    } else if (m_nodeFunction) {
        m_nodeFunction(m_target);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return finishCreate(new RemoveSelf(cleanup), true);
}

void RemoveSelf::execute() {
    m_target->removeFromParent(m_cleanup);
}

}  // namespace eng
