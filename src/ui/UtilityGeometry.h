#pragma once

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

// Small geometry helpers for movement and placement in design coordinates,
// and for nodes: sizing, offsets, touch tests and visibility.
namespace utility {

float fAbs(float value);
float fMin(float a, float b);
float fMax(float a, float b);

// One step of at most `step` from `from` towards `to`. True (out = to) when
// the target is reached: already within 0.0001 of it, or the step covers the
// rest of the way; otherwise false and out is the point one step further.
bool MoveTo(eng::Vec2 from, eng::Vec2 to, eng::Vec2& out, float step);
// The same on one axis; within 0.001 counts as reached.
bool MoveTo(float from, float to, float& out, float step);

// The direction from -> to in degrees, clockwise from the positive x axis
// (screen rotation), with the 3.14 the table layouts were tuned with.
float getRotation(eng::Vec2 from, eng::Vec2 to);

// `to` turned about `from` by `angle` radians clockwise: from + |to - from| *
// (cos(a - angle), sin(a - angle)) with a the direction of to - from; from
// itself when the two are equal.
eng::Vec2 getAnglePos(eng::Vec2 from, eng::Vec2 to, float angle);

// Scales node so that its content shows at `size`. An axis whose content
// size is zero keeps its scale (there is nothing to stretch).
void setSpriteScaleBySize(eng::Node* node, eng::Size size);

// offset (a direction in node's space) turned and scaled as node turns and
// scales its content into its parent; the position does not enter.
eng::Vec2 getOffectParentPos(const eng::Node* node, eng::Vec2 offset);

// Whether the world point lies on sprite's content rectangle.
bool IsSpriteInTouch(eng::Vec2 worldPoint, const eng::Node* sprite);

// Whether node and every ancestor are visible; false for null.
bool isAllVisible(const eng::Node* node);

}  // namespace utility
