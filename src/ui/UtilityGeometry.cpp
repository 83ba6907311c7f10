/*
 * Plain arithmetic on points and nodes, with no state between calls. The movement helpers work by
 * scaling the difference vector, the angle helpers through atan2, and the node helpers through the
 * node's own size and transform.
 */
#include "ui/UtilityGeometry.h"

#include "engine/core/Node.h"

#include <cmath>

namespace utility {

float fAbs(float value) {
    return value < 0 ? -value : value;
}

float fMin(float a, float b) {
    return a < b ? a : b;
}

float fMax(float a, float b) {
    return a > b ? a : b;
}

bool MoveTo(eng::Vec2 from, eng::Vec2 to, eng::Vec2& out, float step) {
    float distance = (to - from).length();
    // The small-distance test comes first, so the division never sees zero. From (0,0) to (3,4)
    // with step 2 the distance is 5 and the ratio 0.4, giving (1.2, 1.6).
    if (distance < 0.0001f || step / distance >= 1) {
        out = to;
        return true;
    }
    out = from + (to - from) * (step / distance);
    return false;
}

bool MoveTo(float from, float to, float& out, float step) {
    float distance = fAbs(to - from);
    if (distance < 0.001f || step / distance >= 1) {
        out = to;
        return true;
    }
    out = from + (to - from) * (step / distance);
    return false;
}

float getRotation(eng::Vec2 from, eng::Vec2 to) {
    eng::Vec2 d = to - from;
    // atan2 counts counter-clockwise with y up, hence the minus sign: straight up gives about
    // -90.05, slightly past -90 because of the 3.14.
    return -std::atan2(d.y, d.x) * 180.0f / 3.14f;
}

eng::Vec2 getAnglePos(eng::Vec2 from, eng::Vec2 to, float angle) {
    if (from == to) {
        return from;
    }
    eng::Vec2 d = to - from;
    float a = std::atan2(d.y, d.x);
    float length = d.length();
    // Subtracting the angle turns clockwise: (10,0) about the origin by a quarter turn lands on
    // (0,-10).
    return from + eng::Vec2(std::cos(a - angle), std::sin(a - angle)) * length;
}

void setSpriteScaleBySize(eng::Node* node, eng::Size size) {
    if (node == nullptr) {
        return;
    }
    eng::Size content = node->getContentSize();
    // The result replaces the node's scale rather than multiplying it, so repeating the call
    // changes nothing: content 50 wide shown at 100 gives 2.
    float scaleX = content.width != 0 ? size.width / content.width : node->getScaleX();
    float scaleY = content.height != 0 ? size.height / content.height : node->getScaleY();
    node->setScale(scaleX, scaleY);
}

eng::Vec2 getOffectParentPos(const eng::Node* node, eng::Vec2 offset) {
    if (node == nullptr) {
        return offset;
    }
    eng::Affine t = node->getNodeToParentTransform();
    // Only the linear part of the transform is used; tx and ty are left out because a direction
    // has no position.
    return {t.a * offset.x + t.c * offset.y, t.b * offset.x + t.d * offset.y};
}

bool IsSpriteInTouch(eng::Vec2 worldPoint, const eng::Node* sprite) {
    if (sprite == nullptr) {
        return false;
    }
    eng::Size content = sprite->getContentSize();
    // Testing in the sprite's own space accounts for its rotation and scale, and those of its
    // ancestors.
    return eng::Rect(0, 0, content.width, content.height).contains(sprite->convertToNodeSpace(worldPoint));
}

bool isAllVisible(const eng::Node* node) {
    return node != nullptr && node->isVisibleInTree();
}

}  // namespace utility
