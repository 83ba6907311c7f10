#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

// One picture inside a texture: a sub-rectangle, possibly stored turned a
// quarter turn clockwise (atlas packers do that to save room), possibly
// trimmed of transparent borders. Sprites show frames; the sprite-frame cache
// names them.
namespace eng {

class SpriteFrame : public Ref {
public:
    // `rect` is in the texture's pixels from its top-left corner and has the
    // frame's own (upright) size; a rotated frame covers rect.size turned in
    // the texture. `offset` moves the trimmed picture from the centre of
    // `originalSize` (y up). Null when `texture` is null.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});
    ~SpriteFrame() override;

    Texture* texture() const { return m_texture; }
    const Rect& rect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    Vec2 offset() const { return m_offset; }
    // The untrimmed size: what a sprite of this frame measures.
    Size originalSize() const { return m_originalSize; }

private:
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* m_texture;  // retained
    Rect m_rect;
    bool m_rotated;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace eng
