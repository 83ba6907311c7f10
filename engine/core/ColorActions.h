/*
 * Moves a node's opacity or colour to an end value over a set time. FadeTo and TintTo keep a start
 * and an end value; FadeIn and FadeOut are FadeTo with the end fixed at 255 and 0. The copies made
 * by clone() are built from the duration and the end value alone, so no start value or progress
 * passes to them.
 */
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/IntervalAction.h"

#include <cstdint>

// Timed changes of opacity and colour, from the values at the start.
namespace eng {

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : IntervalAction(duration), m_end(opacity) {}

    uint8_t m_end;
    uint8_t m_start = 255;
};

class FadeIn final : public FadeTo {
public:
    static FadeIn* create(float duration);
    // Overridden so that a copy stays a FadeIn and keeps its own reverse(), which FadeTo does not
    // override.
    FadeIn* clone() const override { return create(getDuration()); }
    IntervalAction* reverse() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut final : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(getDuration()); }
    IntervalAction* reverse() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo final : public IntervalAction {
public:
    static TintTo* create(float duration, Color3B color);
    TintTo* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, Color3B color) : IntervalAction(duration), m_end(color) {}

    Color3B m_end;
    Color3B m_start;
};

}  // namespace eng
