/*
 * Makes autoreleased frames that keep their texture retained from construction to destruction, so
 * the texture pointer stays valid as long as the frame lives.
 */
#include "engine/render/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    if (texture == nullptr) {
        return nullptr;
    }
    // One missing side is enough: 40x0 falls back to the rect's upright size.
    if (originalSize.width <= 0 || originalSize.height <= 0) {
        originalSize = rect.size;
    }
    auto* frame = new SpriteFrame(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize)
    : m_texture(texture), m_rect(rect), m_rotated(rotated), m_offset(offset), m_originalSize(originalSize) {
    m_texture->retain();
}

SpriteFrame::~SpriteFrame() {
    m_texture->release();
}

}  // namespace eng
