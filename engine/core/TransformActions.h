/*
 * Describes moves, scalings and turns of a node as actions to be made with create(). Each class
 * keeps the values it was asked for apart from those it reads off the target at the start. clone()
 * and reverse() build new actions from the requested values alone, so they give the same result
 * before, during and after a run.
 */
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/IntervalAction.h"

// Timed changes of position, scale and rotation. The "To" forms read the
// start value when they start; the "By" forms add to it.
namespace eng {

// Also the base of MoveTo, which replaces m_delta at each start and inherits update().
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy* clone() const override { return create(getDuration(), m_delta); }
    MoveBy* reverse() const override { return create(getDuration(), Vec2() - m_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta) : IntervalAction(duration), m_delta(delta) {}

    // Fixed for a plain MoveBy; in a MoveTo it is zero until the start.
    Vec2 m_delta;
    Vec2 m_start;
};

class MoveTo final : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    MoveTo* clone() const override { return create(getDuration(), m_end); }
    // The end point alone does not tell where the move began, so there is no way back to build;
    // callers must expect null. Without this override MoveBy's version would return a move by the
    // negated delta.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), m_end(position) {}

    Vec2 m_end;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override { return create(getDuration(), m_endX, m_endY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY)
        : IntervalAction(duration), m_endX(scaleX), m_endY(scaleY) {}

    // The scale reached at t = 1. ScaleBy puts its factors here at construction and overwrites
    // them with start times factor when it starts.
    float m_endX;
    float m_endY;
    float m_startX = 1;
    float m_startY = 1;
};

// Multiplies the start scale.
class ScaleBy final : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override { return create(getDuration(), m_factorX, m_factorY); }
    // Null when a factor is 0.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float scaleX, float scaleY)
        : ScaleTo(duration, scaleX, scaleY), m_factorX(scaleX), m_factorY(scaleY) {}

    // Kept apart from m_endX and m_endY because those change at the start; clone() and reverse()
    // need the original factors.
    float m_factorX;
    float m_factorY;
};

// Turns the shorter way round to the angle (degrees, clockwise).
class RotateTo final : public IntervalAction {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : IntervalAction(duration), m_end(degrees) {}

    // The angle as requested, not reduced to one circle; update() sets exactly this value at the
    // end.
    float m_end;
    float m_start = 0;
    // Signed way from m_start to m_end, within -180 to 180; known only after the start.
    float m_turn = 0;
};

class RotateBy final : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override { return create(getDuration(), m_turn); }
    RotateBy* reverse() const override { return create(getDuration(), -m_turn); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : IntervalAction(duration), m_turn(degrees) {}

    // Degrees to add, of either sign and any size; reverse() negates it.
    float m_turn;
    float m_start = 0;
};

}  // namespace eng
