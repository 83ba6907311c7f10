#pragma once

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

#include <string>

// A node that shows a picture: a whole texture, a rectangle of one, or a
// sprite frame (rotated and trimmed frames included). Its content size is the
// picture's (untrimmed) size; it draws one quad through its full world
// transform, tinted by its displayed colour and opacity, optionally mirrored
// in X and Y; a rectangle reaching past its picture is filled as the
// texture's wrap mode says, one quad per repetition. Its anchor point starts
// at the centre. A sprite whose picture is missing logs the name, stays in
// the scene with size zero and draws nothing.
namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();
    // A resource name or a full path, through the texture cache.
    static Sprite* create(const std::string& file);
    // The whole texture, or the given rectangle of it (pixels from its top-left).
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache by name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    // Each returns false (leaving the sprite empty) when the picture is missing.
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole of `texture` (null: nothing) and takes its size.
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return m_texture; }
    // Shows `rect` of the texture; `untrimmedSize` (default: the rect's size) becomes the content size.
    void setTextureRect(const Rect& rect, bool rotated = false, Size untrimmedSize = {});
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // The frame shown, or null when the picture was set otherwise.
    SpriteFrame* getSpriteFrame() const { return m_frame; }

    void setFlippedX(bool flipped) { m_flipX = flipped; }
    void setFlippedY(bool flipped) { m_flipY = flipped; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setBlendMode(BlendMode blend) { m_blend = blend; }
    BlendMode getBlendMode() const { return m_blend; }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    Sprite();

private:
    void clearPicture();
    // The rectangle, unturned, past the picture's edges: the quad between `min` and `max` in stretches.
    void drawTiles(Renderer& renderer, const Affine& world, Color4B tint, Vec2 min, Vec2 max);

    Texture* m_texture = nullptr;    // retained
    SpriteFrame* m_frame = nullptr;  // retained
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;  // of the trimmed rect from the centre of the content size
    bool m_flipX = false;
    bool m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
    bool m_tileLimitLogged = false;
};

}  // namespace eng
