/*
 * Moves a target node by setting its position from the progress t. The Bézier actions record the
 * position at start and add a relative curve to it, absolute paths being converted at that moment;
 * the spline works directly on its stored points.
 */
#include "engine/core/PathActions.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

Vec2 cubicBezier(const BezierPath& path, float t) {
    float u = 1 - t;
    // The start is the origin of the relative path.
    return path.control1 * (3 * u * u * t) + path.control2 * (3 * u * t * t) + path.end * (t * t * t);
}

}  // namespace

BezierBy* BezierBy::create(float duration, const BezierPath& path) {
    return finishCreate(new BezierBy(duration, path), true);
}

BezierBy* BezierBy::reverse() const {
    // Seen from the old end, the controls swap places. Controls (0, 10) and (10, 20) with end (30,
    // 0) become (-20, 20) and (-30, 10) with end (-30, 0).
    BezierPath back{m_path.control2 - m_path.end, m_path.control1 - m_path.end, Vec2() - m_path.end};
    return create(getDuration(), back);
}

void BezierBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierBy::update(float t) {
    if (m_target != nullptr) {
        m_target->setPosition(m_start + cubicBezier(m_path, t));
    }
}

BezierTo* BezierTo::create(float duration, const BezierPath& path) {
    return finishCreate(new BezierTo(duration, path), true);
}

void BezierTo::startWithTarget(Node* target) {
    // The base call sets m_start, which the next line needs. Converting from m_absolute lets the
    // action start again from elsewhere.
    BezierBy::startWithTarget(target);
    m_path = {m_absolute.control1 - m_start, m_absolute.control2 - m_start, m_absolute.end - m_start};
}

CardinalSplineTo::CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
    : IntervalAction(duration), m_points(std::move(points)), m_tension(tension) {}

CardinalSplineTo* CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    if (points.empty()) {
        return nullptr;
    }
    return finishCreate(new CardinalSplineTo(duration, std::move(points), tension), true);
}

Vec2 CardinalSplineTo::pointAt(float t) const {
    int last = static_cast<int>(m_points.size()) - 1;
    if (last == 0 || t <= 0) {
        return m_points.front();
    }
    if (t >= 1) {
        return m_points.back();
    }
    float along = t * static_cast<float>(last);
    // Four points make three segments: t = 0.5 gives along = 1.5, segment 1 and lt = 0.5. The
    // minimum guards against rounding up to `last`.
    int segment = std::min(static_cast<int>(along), last - 1);
    float lt = along - static_cast<float>(segment);
    // Clamping repeats the end points where the first and last segments lack an outer neighbour.
    auto at = [&](int i) { return m_points[static_cast<size_t>(std::clamp(i, 0, last))]; };
    Vec2 p0 = at(segment - 1);
    Vec2 p1 = at(segment);
    Vec2 p2 = at(segment + 1);
    Vec2 p3 = at(segment + 2);

    // Tension 1 makes s zero, leaving only p1 and p2. The four weights add up to 1.
    float s = (1 - m_tension) / 2;
    float lt2 = lt * lt;
    float lt3 = lt2 * lt;
    float b1 = s * (-lt3 + 2 * lt2 - lt);
    float b2 = s * (-lt3 + lt2) + (2 * lt3 - 3 * lt2 + 1);
    float b3 = s * (lt3 - 2 * lt2 + lt) + (-2 * lt3 + 3 * lt2);
    float b4 = s * (lt3 - lt2);
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

void CardinalSplineTo::update(float t) {
    if (m_target != nullptr) {
        m_target->setPosition(pointAt(t));
    }
}

}  // namespace eng
