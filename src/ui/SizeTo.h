#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/IntervalAction.h"

// Changes the target's content size from what it has when the action starts
// to a target size over the duration (panels and nine-slice pictures that
// grow).
class SizeTo final : public eng::IntervalAction {
public:
    static SizeTo* create(float duration, eng::Size size);
    SizeTo* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

private:
    SizeTo(float duration, eng::Size size) : IntervalAction(duration), m_end(size) {}

    eng::Size m_start;
    eng::Size m_end;
};
