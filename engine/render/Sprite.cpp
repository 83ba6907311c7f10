#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace eng {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    sprite->initWithFile(file);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    sprite->initWithTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    Sprite* sprite = create();
    sprite->initWithTexture(texture, rect, rotated);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->initWithSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(name);
    return sprite;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::~Sprite() {
    clearPicture();
}

void Sprite::clearPicture() {
    if (m_texture != nullptr) {
        m_texture->release();
        m_texture = nullptr;
    }
    if (m_frame != nullptr) {
        m_frame->release();
        m_frame = nullptr;
    }
    m_rect = {};
    m_rotated = false;
    m_offset = {};
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::instance().addImage(file));
}

bool Sprite::initWithTexture(Texture* texture) {
    setTexture(texture);
    return texture != nullptr;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!initWithTexture(texture)) {
        return false;
    }
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setTexture(Texture* texture) {
    if (texture != nullptr) {
        texture->retain();  // before the release: it may be the texture shown now
    }
    clearPicture();
    m_texture = texture;
    if (texture == nullptr) {
        setContentSize({});
        return;
    }
    setTextureRect({{0, 0}, texture->contentSize()});
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::instance().addImage(file));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    m_rect = rect;
    m_rotated = rotated;
    m_offset = {};
    setContentSize(untrimmedSize.width > 0 && untrimmedSize.height > 0 ? untrimmedSize : rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        setTexture(nullptr);
        return;
    }
    frame->retain();
    setTexture(frame->texture());
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
    m_offset = frame->offset();
    m_frame = frame;
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(name);
    if (frame == nullptr) {
        eng::log("Sprite: no sprite frame named %s", name.c_str());
    }
    setSpriteFrame(frame);
}

void Sprite::draw(Renderer& renderer, const Affine& world) {
    if (m_texture == nullptr || m_rect.size.width <= 0 || m_rect.size.height <= 0) {
        return;
    }
    Size content = getContentSize();
    // The trimmed picture inside the content box, mirrored with the sprite.
    float x0 = (content.width - m_rect.size.width) * 0.5f + m_offset.x;
    float y0 = (content.height - m_rect.size.height) * 0.5f + m_offset.y;
    float x1 = x0 + m_rect.size.width;
    float y1 = y0 + m_rect.size.height;
    if (m_flipX) {
        std::swap(x0, x1);
        x0 = content.width - x0;
        x1 = content.width - x1;
    }
    if (m_flipY) {
        std::swap(y0, y1);
        y0 = content.height - y0;
        y1 = content.height - y1;
    }

    float tw = static_cast<float>(m_texture->pixelWidth());
    float th = static_cast<float>(m_texture->pixelHeight());
    // Texture coordinates of the corners bottom-left, bottom-right, top-right, top-left.
    Vec2 uv[4];
    if (!m_rotated) {
        float u0 = m_rect.minX() / tw, u1 = m_rect.maxX() / tw;
        float v0 = m_rect.minY() / th, v1 = m_rect.maxY() / th;
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
    } else {
        // Stored turned clockwise: the picture's left edge runs along the region's top.
        float u0 = m_rect.minX() / tw, u1 = (m_rect.minX() + m_rect.size.height) / tw;
        float v0 = m_rect.minY() / th, v1 = (m_rect.minY() + m_rect.size.width) / th;
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v1};
        uv[3] = {u1, v0};
    }
    if (m_flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (m_flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }

    Color3B color = getDisplayedColor();
    Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {world.apply(corners[i]), tint, uv[i]};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(m_texture, quad, 4, kIndices, 6, m_blend);
}

}  // namespace eng
