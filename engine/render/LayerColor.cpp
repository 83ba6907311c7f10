/*
 * Creates solid-colour nodes and draws their content rectangle as two untextured triangles. The
 * alpha of the given colour is stored as the node's opacity, apart from red, green and blue;
 * draw() joins the displayed values into one tint.
 */
#include "engine/render/LayerColor.h"

#include "engine/core/Director.h"

namespace eng {

LayerColor* LayerColor::create(Color4B color) {
    return create(color, Director::instance().getDesignSize());
}

LayerColor* LayerColor::create(Color4B color, Size size) {
    auto* layer = new LayerColor();
    layer->setContentSize(size);
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->autorelease();
    return layer;
}

void LayerColor::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    Color3B color = getDisplayedColor();
    Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    // The corners are transformed one by one, so rotation and skew carry through.
    Vertex quad[4] = {{world.apply({0, 0}), tint, {}},
                      {world.apply({size.width, 0}), tint, {}},
                      {world.apply({size.width, size.height}), tint, {}},
                      {world.apply({0, size.height}), tint, {}}};
    // Both triangles share the diagonal from corner 0 to corner 2.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, quad, 4, kIndices, 6, m_blend);
}

}  // namespace eng
