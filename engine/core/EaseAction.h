#pragma once

#include "engine/core/IntervalAction.h"

// Runs an interval action on a curved clock: update(t) passes ease(t) on.
// `rate` is the exponent of In/Out/InOut, the overshoot of the Back curves
// and the period of the Elastic curves; the others ignore it.
namespace eng {

enum class Ease {
    Linear,
    In,
    Out,
    InOut,
    SineIn,
    SineOut,
    SineInOut,
    ExponentialIn,
    ExponentialOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceOut,
};

// The default rate of each curve (2 for In/Out/InOut, 1.70158 for Back, 0.3 for Elastic).
float defaultEaseRate(Ease ease);
// The eased progress; 0 and 1 map to themselves.
float easeValue(Ease ease, float t, float rate);

class EaseAction final : public IntervalAction {
public:
    // Null when `action` is null.
    static EaseAction* create(IntervalAction* action, Ease ease);
    static EaseAction* create(IntervalAction* action, Ease ease, float rate);
    ~EaseAction() override;
    EaseAction* clone() const override;
    // The reversed action on the mirrored curve; null when the action has no reverse.
    EaseAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    IntervalAction* getInnerAction() const { return m_action; }

private:
    EaseAction(IntervalAction* action, Ease ease, float rate);

    IntervalAction* m_action;  // retained
    Ease m_ease;
    float m_rate;
};

}  // namespace eng
