#pragma once

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/SpriteFrame.h"

#include <string>

// A picture stretched to any size without stretching its corners: the cap
// insets name the centre rectangle of the picture (pixels from its top-left);
// the four corners keep their size, the edges stretch along one axis and the
// centre along both. The content size is the preferred size, the picture's
// own size until set. When the size is smaller than the two caps together,
// the caps shrink in proportion. Rotated atlas frames are drawn unsliced.
namespace eng {

class NineSliceSprite : public Node {
public:
    // An empty sprite; setPicture() gives it one.
    static NineSliceSprite* create();
    // Null when the picture (a sprite-frame name or a file) cannot be found.
    static NineSliceSprite* create(const std::string& picture);
    static NineSliceSprite* createWithFrame(SpriteFrame* frame);
    ~NineSliceSprite() override;

    // Shows another picture, keeping the preferred size once one was set;
    // false (and nothing shown) when the picture is missing.
    bool setPicture(const std::string& picture);
    void setFrame(SpriteFrame* frame);
    SpriteFrame* getFrame() const { return m_frame; }

    // A zero-size rectangle means the middle third of each axis.
    void setCapInsets(const Rect& insets) { m_insets = insets; }
    const Rect& getCapInsets() const { return m_insets; }
    void setPreferredSize(Size size);
    Size getPreferredSize() const { return getContentSize(); }

    void setFlippedX(bool flipped) { m_flipX = flipped; }
    void setFlippedY(bool flipped) { m_flipY = flipped; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    // Whether corners stay whole; off, the picture stretches as one quad.
    void setSlicingEnabled(bool enabled) { m_slicing = enabled; }
    bool isSlicingEnabled() const { return m_slicing; }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    NineSliceSprite() = default;

private:
    // The centre rectangle in picture pixels, defaulted and kept inside the picture.
    Rect effectiveInsets() const;

    SpriteFrame* m_frame = nullptr;  // retained
    Rect m_insets;
    bool m_sizeSet = false;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_slicing = true;
};

}  // namespace eng
