/*
 * Fades a node's opacity or tints its colour over time. Each action reads the node's current value
 * when it starts, and update() then sets a blend of that value and the end value for the progress
 * t.
 */
#include "engine/core/ColorActions.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Works in float so that falling values need no special case: 255 to 0 at t = 0.5 gives 127.5,
// rounded to 128. The clamp matters when t leaves 0..1: 0 to 255 at 1.2 gives 306, held at 255
// instead of wrapping.
uint8_t blend(uint8_t from, uint8_t to, float t) {
    float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return finishCreate(new FadeTo(duration, opacity), true);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read here and not in create(), so a fade that runs after another change begins at the
    // opacity the node has by then.
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setOpacity(blend(m_start, m_end, t));
    }
}

FadeIn* FadeIn::create(float duration) {
    return finishCreate(new FadeIn(duration), true);
}

IntervalAction* FadeIn::reverse() const {
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float duration) {
    return finishCreate(new FadeOut(duration), true);
}

IntervalAction* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

TintTo* TintTo::create(float duration, Color3B color) {
    return finishCreate(new TintTo(duration, color), true);
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setColor(
            {blend(m_start.r, m_end.r, t), blend(m_start.g, m_end.g, t), blend(m_start.b, m_end.b, t)});
    }
}

}  // namespace eng
