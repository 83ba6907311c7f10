#pragma once

#include "engine/core/Action.h"

// An action that lasts a fixed time. Subclasses implement update(t), called
// with the progress t from 0 to 1 (easing may overshoot both ends); the last
// call of a run is always update(1). Composite actions drive their parts
// through update() alone, so a subclass must not rely on step() being called.
// The program's own timed actions derive from this class.
//
// Frame granularity: an action started between two steps covers the first
// frame's duration in the next step, so a 1-second action stepped at 60 fps
// is done on the 60th step. Time is kept in double precision and a progress
// within a microsecond of the end counts as the end, so float frame times
// that add up to the duration finish on time.
namespace eng {

class IntervalAction : public Action {
public:
    static constexpr double kTimeEpsilon = 1e-6;

    virtual void update(float t) = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    float getDuration() const { return m_duration; }
    float getElapsed() const { return static_cast<float>(m_elapsed); }

    IntervalAction* clone() const override = 0;
    IntervalAction* reverse() const override { return nullptr; }

protected:
    // Negative durations count as 0.
    explicit IntervalAction(float duration);

private:
    float m_duration;
    double m_elapsed = 0;
    bool m_stepped = false;
};

}  // namespace eng
