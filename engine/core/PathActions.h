#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/IntervalAction.h"

#include <vector>

// Moves along curves: a cubic Bézier from the start position through two
// control points to an end point, and a cardinal spline through points.
namespace eng {

struct BezierPath {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

// Control points and end are offsets from the start position.
class BezierBy : public IntervalAction {
public:
    static BezierBy* create(float duration, const BezierPath& path);
    BezierBy* clone() const override { return create(getDuration(), m_path); }
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy(float duration, const BezierPath& path) : IntervalAction(duration), m_path(path) {}

    BezierPath m_path;  // relative to m_start while running
    Vec2 m_start;
};

// Control points and end are positions in the parent's space.
class BezierTo final : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierPath& path);
    BezierTo* clone() const override { return create(getDuration(), m_absolute); }
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    BezierTo(float duration, const BezierPath& path) : BezierBy(duration, path), m_absolute(path) {}

    BezierPath m_absolute;
};

// Passes through every point (positions in the parent's space) in equal
// parts of the duration; tension 0 is a Catmull-Rom curve, 1 straight lines.
// Null without points.
class CardinalSplineTo final : public IntervalAction {
public:
    static CardinalSplineTo* create(float duration, std::vector<Vec2> points, float tension);
    CardinalSplineTo* clone() const override { return create(getDuration(), m_points, m_tension); }
    void update(float t) override;

    // The point of the curve at t (0..1).
    Vec2 pointAt(float t) const;

private:
    CardinalSplineTo(float duration, std::vector<Vec2> points, float tension);

    std::vector<Vec2> m_points;
    float m_tension;
};

}  // namespace eng
