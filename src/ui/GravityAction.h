#pragma once

#include "engine/core/IntervalAction.h"

// A fall for a fixed time: the downward speed starts at 0 and grows by
// gravity per second; each frame the target moves down by speed × frame time.
class GravityAction final : public eng::IntervalAction {
public:
    static GravityAction* create(float duration, float gravity);
    GravityAction* clone() const override { return create(getDuration(), m_gravity); }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

private:
    GravityAction(float duration, float gravity) : IntervalAction(duration), m_gravity(gravity) {}

    float m_gravity;
    float m_velocity = 0;
    float m_last = 0;  // progress at the previous update
};
