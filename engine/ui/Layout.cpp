/*
 * Holds the background as up to two retained parts, a colour layer and a picture, made on demand
 * and resized to the widget at each draw. The slicing flag and cap insets are stored as well as
 * applied, so they may be set before or after the picture.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Log.h"

namespace eng {

Layout* Layout::create() {
    auto* layout = new Layout();
    return finishCreate(layout, layout->init());
}

Layout::~Layout() {
    removeBackground();
}

void Layout::setBackgroundColor(Color3B color, uint8_t opacity) {
    if (m_colorLayer == nullptr) {
        // The layer itself is white; the chosen colour and opacity are stored beside it and handed
        // over at each draw, so later calls need not touch the layer.
        m_colorLayer = LayerColor::create({255, 255, 255, 255}, getContentSize());
        m_colorLayer->retain();
    }
    m_backgroundColor = color;
    m_backgroundOpacity = opacity;
}

void Layout::setBackgroundColorOpacity(uint8_t opacity) {
    setBackgroundColor(getBackgroundColor(), opacity);
}

bool Layout::setBackgroundPicture(const std::string& picture) {
    NineSliceSprite* sprite = NineSliceSprite::create(picture);
    if (m_picture != nullptr) {
        m_picture->release();
        m_picture = nullptr;
    }
    if (sprite == nullptr) {
        eng::log("Layout %s: missing background picture %s", getName().c_str(), picture.c_str());
        return false;
    }
    m_picture = sprite;
    m_picture->retain();
    // A new sprite has none of the earlier settings, so the stored ones are applied to it here.
    m_picture->setSlicingEnabled(m_scale9);
    m_picture->setCapInsets(m_capInsets);
    return true;
}

void Layout::setBackgroundPictureScale9(bool enabled) {
    m_scale9 = enabled;
    if (m_picture != nullptr) {
        m_picture->setSlicingEnabled(enabled);
    }
}

void Layout::setBackgroundPictureCapInsets(const Rect& insets) {
    m_capInsets = insets;
    if (m_picture != nullptr) {
        m_picture->setCapInsets(insets);
    }
}

void Layout::removeBackground() {
    if (m_colorLayer != nullptr) {
        m_colorLayer->release();
        m_colorLayer = nullptr;
    }
    if (m_picture != nullptr) {
        m_picture->release();
        m_picture = nullptr;
    }
}

void Layout::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!m_clipping || !isVisible()) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    // The clip is this widget's rectangle in world space, hence its own transform is applied to
    // the parent's. Push and pop must stay paired around the visit.
    renderer.pushClip(getContentBounds(parentToWorld * getNodeToParentTransform()));
    Widget::visit(renderer, parentToWorld);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    if (m_colorLayer != nullptr) {
        m_colorLayer->setContentSize(size);
        drawPart(m_colorLayer, renderer, world, m_backgroundColor, m_backgroundOpacity);
    }
    if (m_picture != nullptr) {
        m_picture->setPreferredSize(size);
        drawPart(m_picture, renderer, world);
    }
}

}  // namespace eng
