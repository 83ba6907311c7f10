#pragma once

#include "engine/core/IntervalAction.h"

// Rolls the number a label shows from one value to another: at progress p
// the label says start + (end - start) * p, truncated toward zero. Any kind
// of engine label works as target (a digit label pops its changed digits, an
// outlined label moves its outline); other nodes are left alone. The table
// screens count down with it.
class MoveExTxtTime final : public eng::IntervalAction {
public:
    // The duration is taken as its absolute value.
    static MoveExTxtTime* create(float duration, float from, float to);
    // A count-down from duration to 0 in duration seconds.
    static MoveExTxtTime* create(float duration);

    MoveExTxtTime* clone() const override { return create(getDuration(), m_fFrom, m_fTo); }
    MoveExTxtTime* reverse() const override { return create(getDuration(), m_fTo, m_fFrom); }
    // Shows the start value at once, before the first frame has passed.
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

private:
    MoveExTxtTime(float duration, float from, float to)
        : eng::IntervalAction(duration), m_fFrom(from), m_fTo(to) {}

    float m_fFrom;
    float m_fTo;
};
