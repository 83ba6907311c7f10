/*
 * Bends the progress of another action along a curve. EaseAction takes over the inner action's
 * duration, runs the clock itself and gives the inner action easeValue() of its own progress.
 * easeValue() picks the curve, with rate as its one parameter, and small helpers hold the longer
 * formulas. reverse() needs both a mirrored curve and a reversible inner action.
 */
#include "engine/core/EaseAction.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float backIn(float t, float s) {
    // Below 0 while t is under s / (s + 1), so the motion first backs away: with s 1.70158, t 0.5
    // gives about -0.088.
    return t * t * ((s + 1) * t - s);
}

float backOut(float t, float s) {
    t -= 1;
    // Equals 1 - backIn(1 - t), so it passes 1 and comes back: with the same s, t 0.5 gives about
    // 1.088.
    return t * t * ((s + 1) * t + s) + 1;
}

float elasticIn(float t, float period) {
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - period / 4) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    // The shift by a quarter period makes the sine -1 at t 0, so the curve starts at 0 and then
    // swings round 1, less each time: with period 0.3, t 0.15 gives about 1.354 and t 0.3 gives
    // 0.875.
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

float bounceOut(float t) {
    // Four parabolas that meet at 1: the first rises from 0, and the next three dip to 0.75,
    // 0.9375 and 0.984375 before they touch 1 again.
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

bool mirrored(Ease ease, Ease& out) {
    switch (ease) {
        case Ease::In:
            out = Ease::Out;
            return true;
        case Ease::Out:
            out = Ease::In;
            return true;
        case Ease::SineIn:
            out = Ease::SineOut;
            return true;
        case Ease::SineOut:
            out = Ease::SineIn;
            return true;
        case Ease::ExponentialIn:
            out = Ease::ExponentialOut;
            return true;
        case Ease::ExponentialOut:
            out = Ease::ExponentialIn;
            return true;
        case Ease::BackIn:
            out = Ease::BackOut;
            return true;
        case Ease::BackOut:
            out = Ease::BackIn;
            return true;
        case Ease::ElasticIn:
            out = Ease::ElasticOut;
            return true;
        case Ease::ElasticOut:
            out = Ease::ElasticIn;
            return true;
        case Ease::BounceOut:
            // Ease has no bounce-in to pair with this curve, so the reverse of such an action is
            // null.
            return false;
        case Ease::Linear:
        case Ease::InOut:
        case Ease::SineInOut:
        case Ease::BackInOut:
        case Ease::ElasticInOut:
            out = ease;
            return true;
    }
    return false;
}

}  // namespace

float defaultEaseRate(Ease ease) {
    switch (ease) {
        case Ease::BackIn:
        case Ease::BackOut:
        case Ease::BackInOut:
            return 1.70158f;
        case Ease::ElasticIn:
        case Ease::ElasticOut:
        case Ease::ElasticInOut:
            return 0.3f;
        default:
            return 2;
    }
}

float easeValue(Ease ease, float t, float rate) {
    // Pins both ends, because some formulas miss them: ExponentialIn would give 2^-10, about
    // 0.001, at t 0, and ExponentialOut would stop as far short of 1.
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::In:
            return std::pow(t, rate);
        case Ease::Out:
            return std::pow(t, 1 / rate);
        case Ease::InOut:
            t *= 2;
            // Two half-size curves that meet at 0.5: with rate 2, t 0.25 gives 0.125 and t 0.75
            // gives 0.875.
            return t < 1 ? 0.5f * std::pow(t, rate) : 1 - 0.5f * std::pow(2 - t, rate);
        case Ease::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case Ease::SineOut:
            return std::sin(t * kPi / 2);
        case Ease::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::ExponentialIn:
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::ExponentialOut:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::BackIn:
            return backIn(t, rate);
        case Ease::BackOut:
            return backOut(t, rate);
        case Ease::BackInOut: {
            float s = rate * 1.525f;
            t *= 2;
            return t < 1 ? 0.5f * backIn(t, s) : 0.5f * (backOut(t - 1, s) + 1);
        }
        case Ease::ElasticIn:
            return elasticIn(t, rate);
        case Ease::ElasticOut:
            return elasticOut(t, rate);
        case Ease::ElasticInOut:
            t *= 2;
            return t < 1 ? 0.5f * elasticIn(t, rate) : 0.5f * (elasticOut(t - 1, rate) + 1);
        case Ease::BounceOut:
            return bounceOut(t);
    }
    return t;
}

EaseAction::EaseAction(IntervalAction* action, Ease ease, float rate)
    : IntervalAction(action->getDuration()), m_action(action), m_ease(ease), m_rate(rate) {
    m_action->retain();
}

EaseAction* EaseAction::create(IntervalAction* action, Ease ease) {
    return create(action, ease, defaultEaseRate(ease));
}

EaseAction* EaseAction::create(IntervalAction* action, Ease ease, float rate) {
    if (action == nullptr) {
        return nullptr;
    }
    return finishCreate(new EaseAction(action, ease, rate), true);
}

EaseAction::~EaseAction() {
    m_action->release();
}

EaseAction* EaseAction::clone() const {
    return create(m_action->clone(), m_ease, m_rate);
}

EaseAction* EaseAction::reverse() const {
    Ease back;
    IntervalAction* reversed = mirrored(m_ease, back) ? m_action->reverse() : nullptr;
    return reversed != nullptr ? create(reversed, back, m_rate) : nullptr;
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_action->startWithTarget(target);
}

void EaseAction::stop() {
    if (m_action->isRunning()) {
        m_action->stop();
    }
    IntervalAction::stop();
}

void EaseAction::update(float t) {
    // Back and Elastic curves go below 0 or above 1 between the ends, so the inner action has to
    // cope with such values; Sequence, Spawn and Repeat clamp them.
    m_action->update(easeValue(m_ease, t, m_rate));
}

}  // namespace eng
