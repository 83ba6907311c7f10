#pragma once

#include "engine/core/IntervalAction.h"

// Sets its target's visibility when its time is up; nothing happens before,
// and stopping it early leaves the visibility as it was. Two of them on one
// node both take effect unless the first is stopped.
class VisibleAction final : public eng::IntervalAction {
public:
    static VisibleAction* create(float duration, bool visible);

    VisibleAction* clone() const override { return create(getDuration(), m_bVisible); }
    // Shows what this hides, after the same time.
    VisibleAction* reverse() const override { return create(getDuration(), !m_bVisible); }
    void update(float t) override;

    bool getVisibleFlag() const { return m_bVisible; }

private:
    VisibleAction(float duration, bool visible) : eng::IntervalAction(duration), m_bVisible(visible) {}

    bool m_bVisible;
};
