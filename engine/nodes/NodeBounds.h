#pragma once

#include "engine/core/Geometry.h"

// The axis-aligned bounds of a node's content rectangle under a transform;
// clipping and hit tests of the nodes and widgets measure with it.
namespace eng {

class Node;

// The content rectangle of `node` mapped through `nodeToWorld`.
Rect transformedBounds(const Node& node, const Affine& nodeToWorld);
// The same with the node's own world transform.
Rect worldBounds(const Node& node);

}  // namespace eng
