#pragma once

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/SpriteFrame.h"

#include <string>

// Shows part of a picture by a percentage (0 to 100), as countdown rings and
// filling bars do. Radial: the part swept clockwise (counter-clockwise when
// reversed) from twelve o'clock around the midpoint. Bar: a rectangle around
// the midpoint whose extent on each axis is the percentage where that axis's
// change rate is 1 and the whole picture where it is 0; it is shifted to stay
// inside the picture, so a midpoint of (0, 0.5) with rate (1, 0) grows from
// the left edge. Reversed bars grow from the opposite side (the midpoint
// mirrored). The midpoint and the content are in fractions of the picture.
namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // An empty timer; null when the picture (a sprite-frame name or a file) is missing.
    static ProgressTimer* create(const std::string& picture);
    static ProgressTimer* createWithFrame(SpriteFrame* frame);
    ~ProgressTimer() override;

    void setFrame(SpriteFrame* frame);
    SpriteFrame* getFrame() const { return m_frame; }

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    // Kept within 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return m_changeRate; }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    ProgressTimer() = default;

private:
    void drawRadial(Renderer& renderer, const Affine& world, float fraction);
    void drawBar(Renderer& renderer, const Affine& world, float fraction);
    // The vertex of a content-space point, with its texture coordinate.
    Vertex vertexAt(const Affine& world, Vec2 point) const;

    SpriteFrame* m_frame = nullptr;  // retained
    Type m_type = Type::Radial;
    float m_percentage = 0;
    bool m_reverse = false;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_changeRate{1, 1};
};

}  // namespace eng
