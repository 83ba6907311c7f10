#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {
namespace {

// A tiled rectangle of a tiny picture stretched over the screen would be
// millions of quads; past this many the rest of the rectangle stays empty.
constexpr int kMaxTiles = 4096;

const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// One stretch of a texture rectangle along one axis: texels from the
// rectangle's start, and the texture coordinates shown over them.
struct Span {
    float from, to;
    float uvFrom, uvTo;
};

// The stretches a texture rectangle [start, start + length) falls into along
// one axis of a picture `size` texels long: one per repetition of the
// picture (the first and last cut), or, clamped, the part inside with the
// outer half of the edge texel stretched over what lies beyond each end.
class AxisSpans {
public:
    AxisSpans(float start, float length, float size, TextureWrap wrap)
        : m_start(start), m_end(start + length), m_size(size), m_wrap(wrap) {
        if (wrap == TextureWrap::Repeat) {
            m_first = std::floor(start / size);
            // Capped before the cast; NaN and infinite rectangles count none.
            float count = std::ceil(m_end / size) - m_first;
            m_count = count > 0 ? static_cast<int>(std::min(count, static_cast<float>(kMaxTiles))) : 0;
        } else {
            m_count = 3;
        }
    }

    int count() const { return m_count; }

    // Empty (from == to) for a clamped end the rectangle does not pass.
    Span operator[](int i) const {
        if (m_wrap == TextureWrap::Repeat) {
            float origin = (m_first + static_cast<float>(i)) * m_size;
            float from = std::max(m_start, origin);
            float to = std::min(m_end, origin + m_size);
            return relative(from, to, (from - origin) / m_size, (to - origin) / m_size);
        }
        float halfTexel = 0.5f / m_size;
        switch (i) {
            case 0:
                return relative(m_start, std::min(m_end, 0.0f), 0, halfTexel);
            case 1:
                return relative(std::max(m_start, 0.0f), std::min(m_end, m_size),
                                std::max(m_start, 0.0f) / m_size, std::min(m_end, m_size) / m_size);
            default:
                return relative(std::max(m_start, m_size), m_end, 1 - halfTexel, 1);
        }
    }

private:
    Span relative(float from, float to, float uvFrom, float uvTo) const {
        return {from - m_start, std::max(from, to) - m_start, uvFrom, uvTo};
    }

    float m_start, m_end, m_size;
    TextureWrap m_wrap;
    float m_first = 0;
    int m_count = 0;
};

void drawQuad(Renderer& renderer, const Texture* texture, BlendMode blend, const Affine& world,
              const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color4B tint) {
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {world.apply(corners[i]), tint, uv[i]};
    }
    renderer.drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
}

}  // namespace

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

    Color3B color = getDisplayedColor();
    Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    float tw = static_cast<float>(m_texture->pixelWidth());
    float th = static_cast<float>(m_texture->pixelHeight());
    if (!m_rotated && (m_rect.minX() < 0 || m_rect.minY() < 0 || m_rect.maxX() > tw || m_rect.maxY() > th)) {
        drawTiles(renderer, world, tint, {x0, y0}, {x1, y1});
        return;
    }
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

    // Sent from the top-left corner: SDL's software renderer copies an
    // upright quad by its first triangle and lands a texel off otherwise.
    const Vec2 corners[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    const Vec2 fromTopLeft[4] = {uv[3], uv[2], uv[1], uv[0]};
    drawQuad(renderer, m_texture, m_blend, world, corners, fromTopLeft, tint);
}

void Sprite::drawTiles(Renderer& renderer, const Affine& world, Color4B tint, Vec2 min, Vec2 max) {
    // SDL refuses texture coordinates outside the picture, so each stretch
    // of the rectangle gets a quad whose coordinates stay inside it.
    const TextureWrap wrap = m_texture->wrap();
    const AxisSpans columns(m_rect.minX(), m_rect.size.width, static_cast<float>(m_texture->pixelWidth()),
                            wrap);
    const AxisSpans rows(m_rect.minY(), m_rect.size.height, static_cast<float>(m_texture->pixelHeight()),
                         wrap);
    int tiles = 0;
    for (int r = 0; r < rows.count(); ++r) {
        const Span row = rows[r];
        // Texture rows run down, the content's y runs up; a flip mirrors the stretch.
        const float top = m_flipY ? min.y + row.to : max.y - row.from;
        const float bottom = m_flipY ? min.y + row.from : max.y - row.to;
        const float vTop = m_flipY ? row.uvTo : row.uvFrom;
        const float vBottom = m_flipY ? row.uvFrom : row.uvTo;
        for (int c = 0; c < columns.count() && row.to > row.from; ++c) {
            const Span column = columns[c];
            if (column.to <= column.from) {
                continue;
            }
            if (++tiles > kMaxTiles) {
                if (!m_tileLimitLogged) {
                    eng::log(
                        "Sprite: a rectangle of %gx%g repeats its %dx%d picture more than %d times; the rest "
                        "is not drawn",
                        m_rect.size.width, m_rect.size.height, m_texture->pixelWidth(),
                        m_texture->pixelHeight(), kMaxTiles);
                    m_tileLimitLogged = true;
                }
                return;
            }
            const float left = m_flipX ? max.x - column.to : min.x + column.from;
            const float right = m_flipX ? max.x - column.from : min.x + column.to;
            const float uLeft = m_flipX ? column.uvTo : column.uvFrom;
            const float uRight = m_flipX ? column.uvFrom : column.uvTo;
            // From the top-left corner: SDL's software renderer copies such a
            // quad as a rectangle, and copies it right only in this order.
            const Vec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            const Vec2 uv[4] = {{uLeft, vTop}, {uRight, vTop}, {uRight, vBottom}, {uLeft, vBottom}};
            drawQuad(renderer, m_texture, m_blend, world, corners, uv, tint);
        }
    }
}

}  // namespace eng
