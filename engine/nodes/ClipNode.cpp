/*
 * Draws a node's children through rectangular clips derived from a stencil node. The stencil is
 * held by its own pointer and not added as a child, so this class passes on enter and exit, and
 * multiplies in the stencil's transform itself. visit() pushes one clip for the normal case and up
 * to four for the inverted one; showsPoint() answers the same question for a single point.
 */
#include "engine/nodes/ClipNode.h"

#include "engine/core/Renderer.h"

namespace eng {

ClipNode* ClipNode::create() {
    auto* node = new ClipNode();
    return finishCreate(node, node->init());
}

ClipNode* ClipNode::create(Node* stencil) {
    ClipNode* node = create();
    if (node != nullptr) {
        node->setStencil(stencil);
    }
    return node;
}

ClipNode::~ClipNode() {
    if (m_stencil != nullptr) {
        m_stencil->release();
    }
}

// The new stencil is retained before the old one is released, so it survives even if the old one
// was what kept it alive. Setting the same stencil again changes nothing, and null removes it.
void ClipNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) {
        return;
    }
    if (stencil != nullptr) {
        stencil->retain();
        if (isRunning()) {
            stencil->onEnter();
        }
    }
    if (m_stencil != nullptr) {
        if (m_stencil->isRunning()) {
            m_stencil->onExit();
        }
        m_stencil->release();
    }
    m_stencil = stencil;
}

void ClipNode::onEnter() {
    Node::onEnter();
    if (m_stencil != nullptr) {
        m_stencil->onEnter();
    }
}

void ClipNode::onExit() {
    if (m_stencil != nullptr) {
        m_stencil->onExit();
    }
    Node::onExit();
}

Rect ClipNode::stencilWorldRect() const {
    if (m_stencil == nullptr) {
        return {};
    }
    return m_stencil->getContentBounds(getNodeToWorldTransform() * m_stencil->getNodeToParentTransform());
}

// The comparison flips the answer when inverted: a point inside gives true != true, so false.
// Without a stencil every point shows, inverted or not, as in visit().
bool ClipNode::showsPoint(Vec2 worldPoint) const {
    if (m_stencil == nullptr) {
        return true;
    }
    return stencilWorldRect().contains(worldPoint) != m_inverted;
}

void ClipNode::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!isVisible() || m_stencil == nullptr) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    Affine world = parentToWorld * getNodeToParentTransform();
    Rect inside = m_stencil->getContentBounds(world * m_stencil->getNodeToParentTransform());
    if (!m_inverted) {
        renderer.pushClip(inside);
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
        return;
    }
    // The outside of a rectangle is four rectangles: below, above, left and right of it.
    Size surface = renderer.surfaceSize();
    // On a 100 x 80 surface with a stencil over x 20 to 50 and y 10 to 30, the strips are 100 x 10
    // below, 100 x 50 above, 20 x 20 left and 50 x 20 right. They do not overlap, so translucent
    // children are not blended twice.
    const Rect strips[] = {
        {0, 0, surface.width, inside.minY()},
        {0, inside.maxY(), surface.width, surface.height - inside.maxY()},
        {0, inside.minY(), inside.minX(), inside.size.height},
        {inside.maxX(), inside.minY(), surface.width - inside.maxX(), inside.size.height},
    };
    // The children are visited once per strip, up to four times a frame. A stencil that reaches or
    // passes a surface edge leaves a strip with no width or height, which is skipped.
    for (const Rect& strip : strips) {
        if (strip.size.width <= 0 || strip.size.height <= 0) {
            continue;
        }
        renderer.pushClip(strip);
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
    }
}

}  // namespace eng
