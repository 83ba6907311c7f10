#pragma once

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

// A rectangle of flat colour: its content size (the design size unless
// given) filled with its displayed colour and opacity, through its full world
// transform.
namespace eng {

class LayerColor : public Node {
public:
    // Colour and opacity from `color`; the design size.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, Size size);

    void setBlendMode(BlendMode blend) { m_blend = blend; }
    void draw(Renderer& renderer, const Affine& world) override;

protected:
    LayerColor() = default;

private:
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
