#include "engine/nodes/NodeBounds.h"

#include "engine/core/Node.h"

#include <cmath>

namespace eng {

Rect transformedBounds(const Node& node, const Affine& nodeToWorld) {
    // An affine map sends the rectangle to a parallelogram around the mapped
    // centre; its half extents on each axis add up the mapped half sides.
    Size size = node.getContentSize();
    Vec2 centre = nodeToWorld.apply({size.width / 2, size.height / 2});
    float halfWidth = (std::fabs(nodeToWorld.a) * size.width + std::fabs(nodeToWorld.c) * size.height) / 2;
    float halfHeight = (std::fabs(nodeToWorld.b) * size.width + std::fabs(nodeToWorld.d) * size.height) / 2;
    return {centre.x - halfWidth, centre.y - halfHeight, halfWidth * 2, halfHeight * 2};
}

Rect worldBounds(const Node& node) {
    return transformedBounds(node, node.getNodeToWorldTransform());
}

}  // namespace eng
