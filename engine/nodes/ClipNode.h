#pragma once

#include "engine/core/Node.h"

// Shows its children only where its stencil is (or, inverted, only where it
// is not). The stencil is a node of its own, placed in the clip node's space
// and never drawn; its shape is approximated by its bounding box, since the
// renderer clips to rectangles: a round stencil clips to the square around
// it. The alpha threshold is kept for the layouts that set it and has no
// effect for the same reason. Without a stencil the children draw unclipped.
namespace eng {

class ClipNode : public Node {
public:
    static ClipNode* create();
    static ClipNode* create(Node* stencil);
    ~ClipNode() override;

    // Retained; it takes part in enter/exit and actions like a child but is not drawn.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    // The stencil's bounds in world points; empty without a stencil.
    Rect stencilWorldRect() const;
    // Whether a world point lies where the children show.
    bool showsPoint(Vec2 worldPoint) const;

    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    void onEnter() override;
    void onExit() override;

protected:
    ClipNode() = default;

private:
    Node* m_stencil = nullptr;  // retained
    bool m_inverted = false;
    float m_alphaThreshold = 1;
};

}  // namespace eng
