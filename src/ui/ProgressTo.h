#pragma once

#include "engine/core/IntervalAction.h"

// Moves a progress timer's percentage from what it shows when the action
// starts to a target over the duration; nothing on other nodes.
class ProgressTo final : public eng::IntervalAction {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

private:
    ProgressTo(float duration, float percent) : IntervalAction(duration), m_end(percent) {}

    float m_start = 0;
    float m_end;
};
