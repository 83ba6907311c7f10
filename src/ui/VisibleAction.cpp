/*
 * Waits out its duration, then applies the stored visible flag in the update that reaches t = 1.
 */
#include "ui/VisibleAction.h"

#include "engine/core/Node.h"

VisibleAction* VisibleAction::create(float duration, bool visible) {
    return eng::finishCreate(new VisibleAction(duration, visible), true);
}

void VisibleAction::update(float t) {
    if (t >= 1 && getTarget() != nullptr) {
        getTarget()->setVisible(m_bVisible);
    }
}
